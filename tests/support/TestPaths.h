#pragma once

#include <QString>

// Folders the test runner hands over through the environment.
namespace TestPaths {
QString SourceDir(); // repository root
QString BuildDir();  // build tree
QString StageDir();  // staged program folder
QString Scratch();   // private scratch folder of this test run, removed afterwards
} // namespace TestPaths
