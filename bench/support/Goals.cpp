/*
 * Prints each judged benchmark goal and counts the missed ones for exitStatus.
 */
#include "Goals.h"

#include <cstdio>

bool Goals::judge(const char* what, double ratio, const char* goalText, bool met) {
    std::printf("GOAL %s: %.3f (goal %s) %s\n", what, ratio, goalText, met ? "met" : "NOT MET");
    m_missed += !met;
    return met;
}
