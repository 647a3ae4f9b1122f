// "tevrin-server release ...": making the key pair of releases, signing a release and
// publishing it.
//
//   release keygen PUBLIC_FILE SECRET_FILE
//   release sign --key SECRET_FILE --version MAJOR.MINOR --architecture ARCH
//                --instruction-set SET --program FILE --out SIGNATURE_FILE
//   release add --version MAJOR.MINOR --architecture ARCH --instruction-set SET
//               --program FILE --signature SIGNATURE_FILE [--data DIR | --db URL]
//
// keygen and sign work offline and touch no database, so the secret key never has to
// be on the service's machine; add writes the release into the service's database
// (the SQLite file of the data folder, or the PostgreSQL database every instance uses).
#pragma once

// The usage lines of the release commands, joined into the service's usage text.
#define RELEASE_USAGE_LINES                                                                                   \
    "       tevrin-server release keygen PUBLIC_FILE SECRET_FILE\n"                                            \
    "       tevrin-server release sign --key SECRET_FILE --version MAJOR.MINOR --architecture ARCH\n"           \
    "                                  --instruction-set SET --program FILE --out SIGNATURE_FILE\n"             \
    "       tevrin-server release add --version MAJOR.MINOR --architecture ARCH --instruction-set SET\n"       \
    "                                 --program FILE --signature SIGNATURE_FILE [--data DIR | --db URL]\n"

// argv holds the words after "release". Returns the exit status: 0 done, 1 failed, 2 usage.
int cmd_release(int argc, char** argv);
