/*
 * Puts card texts into a device double and reads them back through PatientCardReader(), which
 * returns whether the card was accepted and writes the patient number through its pointer. SetUp()
 * fills the reader settings and the hospital number before PrepareCardReaders() runs, and empties
 * the shared message list so that the message counts start from zero.
 */
#include "app/CardReading.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "bloodbank/patients/BloodBankContext.h"
#include "tests/support/CardDeviceDouble.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <gtest/gtest.h>

namespace {

class PatientCardTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        IniICK_COM = QStringLiteral("1;");
        IniICK_ICKJ = QStringLiteral("MW-RD-LF;");
        IniICK_BRKL = QStringLiteral("SLE4442;");
        IniICK_COMIN = QStringLiteral("0");
        HospitalId = QStringLiteral("450001");
        PrepareCardReaders();
        RecordingMessageService::global().clear();
    }
    CardDeviceDouble device;
};

// The patient record and the request dialog read a patient's card through the same reader.
TEST_F(PatientCardTest, ThePatientDialogsTakeThePatientOfAValidCardOnly) {
    qint64 patient = 0;
    device.load(QStringLiteral("1450001010001"), QStringLiteral("9450001B10001"));
    EXPECT_TRUE(PatientCardReader()(&patient));
    EXPECT_EQ(patient, 10001);

    patient = 0;
    device.load(QStringLiteral("1450001010002"), QStringLiteral("9450001B10002"));
    EXPECT_TRUE(PatientCardReader()(&patient));
    EXPECT_EQ(patient, 10002);

    // The variable starts at 0 again, so a refused card that still handed out 10004 would show up
    // below.
    patient = 0;
    device.load(QStringLiteral("1450001010004"), QStringLiteral("9450001B10004"));
    EXPECT_FALSE(PatientCardReader()(&patient));
    EXPECT_EQ(patient, 0);
    EXPECT_EQ(RecordingMessageService::global().texts(), QStringList{"此卡为作废卡"});

    // The message list is not cleared in between: one text for the void card and one for the empty
    // device make 2.
    device.remove();
    EXPECT_FALSE(PatientCardReader()(&patient));
    EXPECT_EQ(RecordingMessageService::global().texts().size(), 2); // the read says there is no card
}

} // namespace
