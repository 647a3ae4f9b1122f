# Writes the C++ source of a release key object from a public key file of
# "tevrin-server release keygen". Usage: cmake -DPUBLIC=FILE -DOUT=FILE -P key_source.cmake
file(READ "${PUBLIC}" hex)
string(STRIP "${hex}" hex)
if(NOT hex MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "${PUBLIC} does not hold a public key")
endif()
file(WRITE "${OUT}" "// Made by the build from ${PUBLIC}: the test release key.\n#include \"online/update_key.h\"\n\nconst char RELEASE_PUBLIC_KEY_HEX[] = \"${hex}\";\n")
