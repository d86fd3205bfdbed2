# A test whose toolchain was not found at configure time: it fails and says what is missing.
message(FATAL_ERROR "${MESSAGE}")
