// Shared pieces of the executables live beside this file.
