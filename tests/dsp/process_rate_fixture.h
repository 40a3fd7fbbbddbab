// Base fixture for tests of code that tunes from the process-wide sample period:
// every test starts and ends at 44100 Hz, whatever rate an earlier test left set.
#pragma once

#include "qmsp_kernel.h"

#include <gtest/gtest.h>

class AtDefaultSampleRate : public ::testing::Test
{
  protected:
    void SetUp() override { qmsp_set_global(kQmspSampleRateId, 44100.0f); }
    void TearDown() override { qmsp_set_global(kQmspSampleRateId, 44100.0f); }
};
