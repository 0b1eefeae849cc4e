#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtTest>

// main() of a test that draws through OpenGL: contexts share with Qt's global share context, as in the
// application, which needs the attribute set before the application object exists.
#define ORNIK_GL_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                                    \
        QGuiApplication app(argc, argv);                                                                               \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
