#pragma once

#include <cctype>
#include <string>

namespace test_support {

// Names each case of a parameterised test after its `name` field, every character a test name
// may not hold made '_': INSTANTIATE_TEST_SUITE_P(Cases, Test, ValuesIn(cases), byCaseName).
inline constexpr auto byCaseName = [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
};

} // namespace test_support
