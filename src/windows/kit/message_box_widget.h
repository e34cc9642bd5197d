#pragma once
// Puts the real message dialog behind MessageDlg.
void InstallMessageBoxDialogs();
