#pragma once

#include <QString>

// What the screens say when Parlio signs in against this computer's own backend (started by
// scripts/run.sh when no hosted backend is configured): that backend keeps one account,
// created by the first sign-in, with no e-mail, sign-up page or password recovery behind it.
namespace local_account_help {

// Whether the backend is this computer's local one: its address is this machine and the local
// backend's folder exists in Parlio's data folder.
bool inUse();

// The local backend's folder as the user would type it ("~/.local/share/Parlio/backend-local").
QString folder();

// Whether the local backend already keeps its account (its "compte.json"): before the first
// sign-in, any address and password make it.
bool accountMade();

// What a dictation says when this computer's backend refuses the connection: it does not run.
// scripts/run.sh starts it beside Parlio (and says so in the environment, PARLIO_LOCAL_BACKEND_BY_RUN),
// so starting both again brings it back; an address of the user's own is theirs to bring up,
// and is named.
QString notRunning();
// The same in a few words for the pill, which says it on one line: the cause, and where the
// whole advice is (the dictation's row in the history keeps notRunning()).
QString notRunningInBrief();

// The sign-in form's line under the wordmark, and its footer.
QString signInSubtitle();
QString signInFooter();

// How to start over with another account.
QString startOver();
// The sign-in refused because this computer's account has another address.
QString otherAddress();
// Added to a refused password: the refusal may as well mean another address than the account's.
QString wrongAddressOrPassword();
// What stands for the hosted sign-up page: how the first sign-in makes the account, or, once
// it is made, that there is one already.
QString signUp();
// What stands for the hosted forgotten-password page.
QString forgottenPassword();

} // namespace local_account_help
