#pragma once
// A canvas scroll bar's range state.
struct ScrollState {
    bool Enabled = true;
    int Max = 10;
    int Value = 5;
    int LargeChange = 1;
};
