// tests/key_names_test.cpp -- the key table's look-ups: a script name finds its code in any case
// and the code gives back the same name, so the fuzzer's scripts name the keys it means.
#include "hw/key_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

std::string with_case(const char* name, int (*change)(int)) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return out;
}

TEST(KeyNamesTest, EveryNameAndItsCodeGoBothWays) {
    int named = 0;
    for (const hw::KeyInfo& key : hw::key_table()) {
        if (key.name == nullptr) continue;
        ++named;
        for (const std::string& spelling : {std::string(key.name), with_case(key.name, ::tolower),
                                            with_case(key.name, ::toupper)})
            EXPECT_EQ(hw::key_code(spelling), key.code) << spelling;
        ASSERT_NE(hw::key_name(key.code), nullptr) << key.name;
        EXPECT_STREQ(hw::key_name(key.code), key.name);
    }
    EXPECT_EQ(named, 69);  // Esc, 1-0, Minus, Equals, Backspace, Tab, A-Z, Enter, Ctrl, both
                           // Shifts, Alt, Space, F1-F12, the arrows and the editing block
}

TEST(KeyNamesTest, UnknownNamesAndUnnamedCodes) {
    EXPECT_EQ(hw::key_code("Print"), std::nullopt);
    EXPECT_EQ(hw::key_code(""), std::nullopt);
    EXPECT_EQ(hw::key_code("F1 "), std::nullopt);
    EXPECT_EQ(hw::key_name(0), nullptr);
    EXPECT_EQ(hw::key_name(26), nullptr);  // [ has a code but no name in scripts
    EXPECT_EQ(hw::key_name(200), nullptr);
}

}  // namespace
