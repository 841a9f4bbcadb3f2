#pragma once

#include "account/stored_session.h"

#include "platform/secret_store.h"

#include <optional>

// Keeps the signed-in session across runs. The two tokens go to the desktop's keyring
// when one answers and "session.json" keeps the rest; without a keyring the file holds
// the tokens too. Either way the file is private to the user (0600 in a 0700 folder).
// The keyring item "session" of older versions, which held the whole session, is taken
// over once and then deleted.
class SessionStore {
public:
    // `secrets` defaults to the shared keyring.
    explicit SessionStore(platform::SecretStore *secrets = nullptr);

    // "session.json" in the support folder (created 0700 when missing); empty when the support
    // folder is refused (a link…), and nothing is then read or written.
    static QString file();
    // The keyring item of the two tokens, and the one older versions kept the session in.
    static platform::SecretName tokensItem();
    static platform::SecretName legacyItem();

    // Whether the file was written (a session the keyring holds the tokens of is not found at
    // the next start without it).
    bool save(const StoredSession &session);
    std::optional<StoredSession> load();
    // Removes the file and both keyring items; missing ones are fine.
    void remove();

private:
    platform::SecretStore &secrets();
    std::optional<StoredSession> loadFile();

    platform::SecretStore *secrets_;
};
