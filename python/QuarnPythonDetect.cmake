# Whether the Python package can be built here: Python 3 with its headers, NumPy and pybind11 (Debian's
# python3-dev, python3-numpy, pybind11-dev). Debian's /usr/bin/python3 is preferred to a python3 found
# earlier on PATH, whose modules the package would not see. Sets QUARN_PYTHON_FOUND.
if(EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter the package is built for")
endif()
find_package(Python3 QUIET COMPONENTS Interpreter Development.Module NumPy)
find_package(pybind11 CONFIG QUIET)
set(QUARN_PYTHON_FOUND OFF)
# A sanitizer build cannot be loaded into an interpreter that was not built with the sanitizers.
if(Python3_FOUND AND pybind11_FOUND AND NOT QUARN_SANITIZE)
  set(QUARN_PYTHON_FOUND ON)
endif()
