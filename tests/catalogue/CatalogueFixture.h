#pragma once
// A fresh database on this run's engine, brought up the way the back office starts:
// schema script, default rows and column migration. Messages are collected, questions answered by `answer`.
#include "tests/support/BackOfficeFixture.h"

struct CatalogueFixture : BackOfficeFixture {
    bool answer = true;

protected:
    bool answerNotice(const NotifyRequest &) override { return answer; }
};
