// SPDX-License-Identifier: MIT
// How the web edition registers its service worker under the policies that
// hosts send, as a browser reads them.
#include <QTest>

#include "trusted_types.h"

using web::WorkerRegistration;

// QTest keeps column values in a QVariant, which has to know the type; the macro belongs at global
// scope, outside any namespace.
Q_DECLARE_METATYPE(WorkerRegistration)

class TrustedTypesTest : public QObject {
    Q_OBJECT

private slots:
    void registration_data();
    void registration();
};

// Each row gives the policies as one string and the registration expected under them: Plain where
// nothing requires Trusted Types for scripts, ThroughPolicy where they are required and the page's
// policy may be created, None where they are required and it may not.
void TrustedTypesTest::registration_data()
{
    QTest::addColumn<QString>("policies");
    QTest::addColumn<WorkerRegistration>("registration");

    // Holds neither Trusted Types directive, so what a row expects comes from what it appends.
    const QString strict
        = QStringLiteral("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'");
    const QString required = strict + QStringLiteral("; require-trusted-types-for 'script'");
    QTest::newRow("no policy") << QString() << WorkerRegistration::Plain;
    QTest::newRow("a strict policy") << strict << WorkerRegistration::Plain;
    QTest::newRow("Trusted Types required") << required << WorkerRegistration::ThroughPolicy;
    QTest::newRow("required, in capitals")
        << "Require-Trusted-Types-For 'SCRIPT'" << WorkerRegistration::ThroughPolicy;
    QTest::newRow("required for nothing known")
        << "require-trusted-types-for 'style'" << WorkerRegistration::Plain;
    QTest::newRow("the page's policy allowed")
        << required + "; trusted-types relations-exercise 'allow-duplicates'"
        << WorkerRegistration::ThroughPolicy;
    QTest::newRow("every policy allowed")
        << required + "; trusted-types *" << WorkerRegistration::ThroughPolicy;
    QTest::newRow("no policy allowed")
        << required + "; trusted-types 'none'" << WorkerRegistration::None;
    QTest::newRow("an empty list of policies")
        << required + "; trusted-types" << WorkerRegistration::None;
    // Here the list stands before the requirement, so the order of the two directives must not
    // matter.
    QTest::newRow("other policies allowed")
        << "trusted-types dompurify; " + required << WorkerRegistration::None;
    QTest::newRow("policy names are told apart by their case")
        << required + "; trusted-types Relations-Exercise" << WorkerRegistration::None;
    QTest::newRow("policies restricted, Trusted Types not required")
        << strict + "; trusted-types 'none'" << WorkerRegistration::Plain;
    // Within one policy the later 'none' is ignored. After a comma, as in "restricted by a second
    // policy", it starts a policy of its own and does count.
    QTest::newRow("the first of a directive counts")
        << required + "; trusted-types relations-exercise; trusted-types 'none'"
        << WorkerRegistration::ThroughPolicy;
    QTest::newRow("required by a second policy")
        << strict + ", require-trusted-types-for 'script'" << WorkerRegistration::ThroughPolicy;
    QTest::newRow("restricted by a second policy")
        << required + ", trusted-types 'none'" << WorkerRegistration::None;
    // Tabs, a blank before the semicolon, and runs of blanks between and after the words must not
    // change the answer.
    QTest::newRow("blanks of every kind")
        << "\trequire-trusted-types-for\t'script' ;trusted-types   relations-exercise  "
        << WorkerRegistration::ThroughPolicy;
}

void TrustedTypesTest::registration()
{
    QFETCH(QString, policies);
    QFETCH(WorkerRegistration, registration);
    QCOMPARE(web::workerRegistrationUnder(policies.toStdString()), registration);
}

QTEST_APPLESS_MAIN(TrustedTypesTest)
#include "trusted_types_test.moc"
