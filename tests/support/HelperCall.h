#pragma once
// A Qt test's helper called so that its failure stops the test: QVERIFY and
// QCOMPARE return only from the helper itself.
#include <QtTest>

#define CALL(expr)                              \
    do {                                        \
        expr;                                   \
        if (QTest::currentTestFailed()) return; \
    } while (false)
