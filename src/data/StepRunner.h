#pragma once

#include "platform/adodb/ComError.h"

// The routines' "on error" rules as a visible loop around each step: when a
// step fails, the routine's handler decides whether the step runs again, the
// routine goes on with its next step, or it leaves.
namespace vandria::data {

enum class OnError { Retry, GoOn, GiveUp };

// The usual reading of an error dialog's answer: 4 (Reintentar) repeats the
// step, 5 (Ignorar) goes on, anything else leaves.
inline OnError FromAnswer(int answer) {
    if (answer == 4)
        return OnError::Retry;
    if (answer == 5)
        return OnError::GoOn;
    return OnError::GiveUp;
}

// Runs `step` until it succeeds or the handler stops retrying it. Returns false
// when the routine must leave. Only database failures are handled; anything
// else (the end of the program among them) passes through.
template <typename Step, typename Handler>
bool RunStep(Step&& step, Handler&& onError) {
    for (;;) {
        try {
            step();
            return true;
        } catch (const adodb::ComError& error) {
            switch (onError(error)) {
                case OnError::Retry:
                    continue;
                case OnError::GoOn:
                    return true;
                case OnError::GiveUp:
                    return false;
            }
        }
    }
}

}  // namespace vandria::data
