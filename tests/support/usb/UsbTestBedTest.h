#pragma once

#include "support/UsbDeviceFolderTest.h"
#include "support/usb/EmulatedUsbUnit.h"

#include <gtest/gtest.h>

/** A device folder of the test's own and a fast clock (UsbDeviceFolderTest) for the cases on the
    emulated USB bus, which fail at once when the test bed's preload library is not loaded. A
    derived SetUp that does more returns when this one failed (HasFatalFailure). */
class UsbTestBedTest : public UsbDeviceFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EmulatedUsbUnit::RunsUnderTestBed()) << "run under LD_PRELOAD=libumockdev-preload.so.0";
        UsbDeviceFolderTest::SetUp();
    }
};
