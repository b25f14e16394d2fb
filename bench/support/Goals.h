#pragma once

// A benchmark's goals: each judged one is printed as a GOAL line, and the program's exit status
// says whether all were met, so a script can tell a missed goal without reading the lines.
class Goals {
public:
    // "GOAL <what>: <ratio> (goal <goalText>) met|NOT MET"; returns `met`.
    bool judge(const char* what, double ratio, const char* goalText, bool met);
    // What main returns: 0 when every goal judged was met, 1 when one was missed.
    int exitStatus() const { return m_missed == 0 ? 0 : 1; }

private:
    int m_missed = 0;
};
