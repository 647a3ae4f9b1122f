// The login's password hash in the desktop's protected per-user storage (the Secret
// Service, through libsecret), kept under the user name, so that it is never written
// into the preferences file. Every call blocks until the service answers; without a
// reachable service they fail and nothing is kept.
#pragma once

// Keeps `hash` for `user`, replacing what was kept for that user. False on failure.
bool credential_store(const char* user, const char* hash);

// Copies the hash kept for `user` into `buffer` (size bytes, terminated, cut to fit).
// False, with the buffer empty, when nothing is kept or the service cannot be reached.
bool credential_fetch(const char* user, char* buffer, int size);

// Forgets every hash this program has kept, for any user.
void credential_forget_all();
