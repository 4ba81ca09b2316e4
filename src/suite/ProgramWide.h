#pragma once

#include <memory>

namespace vandria::suite {

// The suite library's objects are used through one program-wide instance each,
// created on first use and released when the session ends (a later use creates
// a fresh one). The data-access object and the lookup keep further instances of
// their own, made with the ordinary constructor.
template <typename T>
class ProgramWide {
public:
    static T& Instance() {
        auto& slot = Slot();
        if (!slot)
            slot = std::make_unique<T>();
        return *slot;
    }
    static void ReleaseInstance() { Slot().reset(); }

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

}  // namespace vandria::suite
