// What a C-style kernel does with ids it does not know, checked the same way by
// every kernel test: a set leaves the record byte for byte as it was, a get reads 0.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

template <class Record, class Set>
void expect_set_ignored(Record* record, std::initializer_list<int> ids, float value, Set set)
{
    for (int id : ids)
    {
        SCOPED_TRACE(testing::Message() << "set of id " << id);
        Record before;
        std::memcpy(&before, record, sizeof *record);
        set(record, id, value);
        EXPECT_EQ(std::memcmp(&before, record, sizeof *record), 0);
    }
}

template <class Record, class Get>
void expect_get_zero(const Record* record, std::initializer_list<int> ids, Get get)
{
    for (int id : ids)
        EXPECT_EQ(get(record, id), 0.0f) << "get of id " << id;
}
