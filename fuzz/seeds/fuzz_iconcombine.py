#!/usr/bin/env python3
"""Seeds for fuzz_iconcombine: the icon reader's seeds (the same files are read there)."""
import os
import runpy
import sys

runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fuzz_iconreader.py"), run_name="__main__")
