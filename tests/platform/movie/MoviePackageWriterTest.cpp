/*
 * Checks that the package writer turns down an unsafe, a reserved and a duplicate path as soon as
 * each is added, while a constant lacking its partner makes finish() fail.
 */
#include "platform/movie/MoviePackageWriter.h"

#include <gtest/gtest.h>

using namespace platform::movie;

TEST(MoviePackageWriter, RefusesWhatTheReaderWouldRefuse) {
    MoviePackageWriter w;
    EXPECT_FALSE(w.addFile("../x", std::string_view("a")));
    EXPECT_FALSE(w.addFile("movie.json", std::string_view("{}")));
    EXPECT_TRUE(w.addFile("a.png", std::string_view("a")));
    EXPECT_FALSE(w.addFile("a.png", std::string_view("b")));
    w.setConstant("A", "atlas_a", "a.png"); // no partner
    auto bytes = w.finish();
    ASSERT_FALSE(bytes.ok());
    EXPECT_NE(bytes.error().find("no partner"), std::string::npos);
}
