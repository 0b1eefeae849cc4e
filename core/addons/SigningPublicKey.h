#pragma once

namespace ornik::addon {

// Raw Ed25519 public key that every package signature must verify against.
// ornik_core only declares it: the application links the release key (ornik_release_signing_key),
// test executables link the test key (ornik_test_signing_key). Nothing changes it at run time.
extern const unsigned char kSigningPublicKey[32];

} // namespace ornik::addon
