#pragma once
// TfrmTimeSalesSumm: the time-sales analysis for the period, hours without the dates.

#include "TimeSales.h"

class TfrmTimeSalesSumm : public TfrmTimeSales
{
protected:
    bool byDate() const override { return false; }
};
