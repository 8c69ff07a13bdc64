#pragma once
// What the searches of one run of the application leave behind: whether the last search step
// found a match, so that the documents offer "次を検索". It outlives the find window, which is
// made anew each time it is opened, and lasts as long as its owner: the application keeps one
// for its run, so that the next run starts without a match. The find window notes each step in
// the state that lives, and the documents' enabling pass asks it. Where none lives (a tool or a
// test without the application), no step has found anything.

class FindState {
public:
    // The state that lives from now on.
    FindState();
    // After it, none lives until another is made.
    ~FindState();
    FindState(const FindState &) = delete;
    FindState &operator=(const FindState &) = delete;

    // The state of this run, or null.
    static FindState *current();
    // Whether the last step of this run's searches found a match (never without a state).
    static bool lastStepOfRunFoundMatch();

    bool lastStepFoundMatch() const { return lastStepFoundMatch_; }
    // A search step found a match, or passed a cell that does not hold the text.
    void noteStep(bool foundMatch) { lastStepFoundMatch_ = foundMatch; }

private:
    bool lastStepFoundMatch_ = false;
};
