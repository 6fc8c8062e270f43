#pragma once

// Settings as the real program reads them: the program's organisation and application
// names, with a trap port that is free once this returns, so that the kernel's trap
// listener starts without a box about an occupied port.
namespace ProgramSettingsFixture {

void Prepare();

} // namespace ProgramSettingsFixture
