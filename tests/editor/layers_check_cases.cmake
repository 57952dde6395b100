# The editor's layering check (editor/check_layers.cmake) on small trees made here: a clean
# tree passes; each case adds one file that breaks a rule and must fail, naming that file.
#   cmake -DCHECK=<check_layers.cmake> -DWIDGET_HEADERS=<file> -DWORK=<folder> -P layers_check_cases.cmake
cmake_minimum_required(VERSION 3.25)

function(write_clean_tree root)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/platform/Plain.h" "#pragma once\n#include <QString>\n")
  file(WRITE "${root}/platform/Busy.h" "#pragma once\n#include \"platform/Inner.h\"\n")
  file(WRITE "${root}/platform/Inner.h" "#pragma once\n#include <QApplication>\n")
  file(WRITE "${root}/controls/CtlThing.h" "#pragma once\n#include <QWidget>\n")
  file(WRITE "${root}/editor/document/Doc.h" "#pragma once\n#include <QImage>\n#include \"platform/Plain.h\"\n")
  file(WRITE "${root}/editor/document/Doc.cpp" "#include \"editor/document/Doc.h\"\n#include \"Doc.h\"\n")
  file(WRITE "${root}/editor/canvas/Input.h" "#pragma once\n#include \"editor/document/Doc.h\"\n")
  file(WRITE "${root}/editor/commands/Cmd.h" "#pragma once\n#include \"editor/document/Doc.h\"\n")
  file(WRITE "${root}/editor/guide/Tips.h" "#pragma once\n#include <QPoint>\n")
  file(WRITE "${root}/editor/window/Form.h"
       "#pragma once\n#include <QMainWindow>\n#include <QtWidgets/QLabel>\n#include \"controls/CtlThing.h\"\n"
       "#include \"platform/Busy.h\"\n#include \"editor/canvas/Input.h\"\n#include \"editor/commands/Cmd.h\"\n"
       "#include \"editor/guide/Tips.h\"\n")
endfunction()

function(run_check root out_rc out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DWIDGET_HEADERS=${WIDGET_HEADERS} -P ${CHECK}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _o ERROR_VARIABLE _e)
  set(${out_rc} "${_rc}" PARENT_SCOPE)
  set(${out_text} "${_o}${_e}" PARENT_SCOPE)
endfunction()

# A folder of this run's own: suites run side by side in one build folder do not share it.
string(RANDOM LENGTH 10 _run)
set(WORK "${WORK}/${_run}")
set(_failed "")
write_clean_tree("${WORK}/clean")
run_check("${WORK}/clean" _rc _text)
if(NOT _rc EQUAL 0)
  list(APPEND _failed "clean tree rejected:\n${_text}")
endif()

# name | file under the tree | its text
set(_cases
  "widget class in document|editor/document/Bad.cpp|#include <QWidget>"
  "widget module path in canvas|editor/canvas/Bad.h|#include <QtWidgets/QLabel>"
  "message box in commands|editor/commands/Bad.cpp|#include <QMessageBox>"
  "dialog in guide|editor/guide/Bad.cpp|#include <QDialog>"
  "widget header through a project header|editor/guide/Bad.cpp|#include \"platform/Busy.h\""
  "control in commands|editor/commands/Bad.cpp|#include \"controls/CtlThing.h\""
  "document on canvas|editor/document/Bad.cpp|#include \"editor/canvas/Input.h\""
  "canvas on guide|editor/canvas/Bad.cpp|#include \"editor/guide/Tips.h\""
  "commands on window|editor/commands/Bad.h|#include \"editor/window/Form.h\""
  "file outside the folders|editor/Bad.cpp|#include <QImage>"
  "window in angle brackets|editor/document/Bad.cpp|#include <editor/window/Form.h>"
  "commands by a relative path|editor/canvas/Bad.cpp|#include \"../commands/Cmd.h\""
  "control in angle brackets|editor/guide/Bad.cpp|#include <controls/CtlThing.h>"
  "spaced directive|editor/document/Bad.h|  #  include   < editor/guide/Tips.h >"
)
foreach(c IN LISTS _cases)
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 _name)
  list(GET c 1 _path)
  list(GET c 2 _line)
  set(_root "${WORK}/case")
  write_clean_tree("${_root}")
  file(WRITE "${_root}/${_path}" "${_line}\n")
  run_check("${_root}" _rc _text)
  if(_rc EQUAL 0)
    list(APPEND _failed "${_name}: passed the check")
  elseif(NOT _text MATCHES "${_path}")
    list(APPEND _failed "${_name}: failed without naming ${_path}:\n${_text}")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
if(_failed)
  list(JOIN _failed "\n" _t)
  message(FATAL_ERROR "${_t}")
endif()
message(STATUS "layering check: clean tree passes, every broken case fails")
