// Lag smoothers: a one-pole exponential lag that moves a value toward a target.
//
// Each step moves the value by a fraction 1 - c of the remaining distance, with
// c = exp(-1 / ((time / interval) * sample_rate)): the distance falls to 1/e after
// the set time, whether the lag steps every sample (interval 1) or once every
// `interval` samples on a control tick. The class does not count samples; a caller
// with an interval of N steps it once every N samples.
//
// qmsp_smoother_lag_processor uses a rise time when the target is above the value
// and a fall time otherwise (also when equal or NaN); qmsp_smoother uses the rise
// time both ways. Times in seconds, single precision, with the block's own rate.
//
// Value and target carry an offset of 1e-12 so that a lag settling on 0 never
// approaches zero through subnormal values; process() and tick() subtract it from
// what they return, get_value() returns the stored value with it.
// Time 0 gives c = 0 (the value jumps); interval 0 gives c = 1 (the value stays).
#pragma once

#include "qmsp_block.h"

#include <cstdint>

class qmsp_smoother_lag_processor : public qmsp_block
{
  public:
    static constexpr float kOffset = 1e-12f;

    qmsp_smoother_lag_processor();

    // The value is never reset; a rate change only recomputes the factors.
    void reset() override {}
    void set_sample_rate(float rate) override;
    // Takes x as the new target and steps once toward it.
    float process(float x) override
    {
        target = x + kOffset;
        return step(target > value ? rise_coefficient : fall_coefficient);
    }

    virtual void set_rise_time(float seconds);
    virtual void set_fall_time(float seconds);
    virtual void set_interval(int samples);
    virtual void set_target(float v) { target = v + kOffset; }
    virtual void jump_to(float v) { value = target = v + kOffset; }
    // Steps once toward the stored target.
    virtual float tick() { return step(target > value ? rise_coefficient : fall_coefficient); }
    virtual float get_value() { return value; }
    virtual void update_coefficients();

    float rise_time = 0.005f;
    float fall_time = 0.005f;
    int32_t interval = 1;
    float rise_coefficient;
    float fall_coefficient;
    float value = kOffset;
    float target = kOffset;

  protected:
    // value = target + (value - target) * c.
    float step(float c)
    {
        value = target + (value - target) * c;
        return value - kOffset;
    }
    float coefficient_for(float seconds) const;
};

class qmsp_smoother : public qmsp_smoother_lag_processor
{
  public:
    float process(float x) override
    {
        target = x + kOffset;
        return step(rise_coefficient);
    }
    float tick() override { return step(rise_coefficient); }
    // Only the rise factor; the fall time and factor keep their construction values.
    void update_coefficients() override;
    virtual void set_time(float seconds) { set_rise_time(seconds); }
};
