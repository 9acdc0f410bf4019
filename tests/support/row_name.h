// The name of a row in a table of test cases, for readable test names: its
// name field, which holds only letters, digits and underscores.
#pragma once

#include <string>

#include <gtest/gtest.h>

template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row)
{
    return std::string(row.param.name);
}
