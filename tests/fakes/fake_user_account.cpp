#include "fakes/fake_user_account.h"
