#include "imaging/ClsFilters.h"
