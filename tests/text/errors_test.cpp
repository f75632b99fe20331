/*
 * Checks the message texts of the two error helpers and which result codes count as failures.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/errors.h"

namespace wendle {
namespace {

TEST(CheckHResult, FailureCarriesTheUnsignedCode) {
    try {
        // As a signed value this is -2147024891; the message must show the same 32 bits unsigned,
        // 2147942405.
        CheckHResult(static_cast<std::int32_t>(0x80070005u), "Could not do it");  // E_ACCESSDENIED
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not do it (error 2147942405)");
    }
    EXPECT_NO_THROW(CheckHResult(0, "x"));
    EXPECT_NO_THROW(CheckHResult(1, "x"));  // S_FALSE is a success
}

TEST(SystemError, MessageColonDescription) {
    const SystemError error("Could not save the output file", 2);  // not found, on both hosts
    const std::string text = error.what();
    const std::string prefix = "Could not save the output file: ";
    // The description comes from the system and differs between hosts, so only its presence and
    // its missing final newline are checked.
    ASSERT_GT(text.size(), prefix.size());
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(error.code(), 2u);
}

}  // namespace
}  // namespace wendle
