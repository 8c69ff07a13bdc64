/*
 * Keeps one state for the whole process that scripts dialog answers for tests. Tests push answers,
 * and each take() pops the front one for a dialog request, records the request, and first shows it
 * to the observer. Requests met with no answer, or with an answer of the wrong kind, are counted.
 * reset() clears everything except the scripted flag between tests.
 */
#include "fw/Testing.h"

#include <QDebug>
#include <deque>

namespace fw::testing {
namespace {
struct State {
    bool scripted = false;
    std::deque<Answer> queue;
    QList<Request> asked;
    // Counts requests that found the queue empty and answers whose expectKind did not match the
    // request.
    int unanswered = 0;
    bool declineWhenEmpty = false;
    std::function<void(const Request &)> observer;
};
State &st()
{
    // A function-local static, built on first use.
    static State s;
    return s;
}
} // namespace

void setObserver(std::function<void(const Request &)> observer) { st().observer = std::move(observer); }
void setScripted(bool on) { st().scripted = on; }
void setDeclineWhenEmpty(bool on) { st().declineWhenEmpty = on; }
bool scripted() { return st().scripted; }

void push(Answer a) { st().queue.push_back(std::move(a)); }
void pushButton(int button)
{
    Answer a;
    a.button = button;
    push(std::move(a));
}
void pushText(const QString &text, int button)
{
    Answer a;
    a.text = text;
    a.button = button;
    push(std::move(a));
}
void pushAct(std::function<void(QWidget *)> act, int button)
{
    Answer a;
    a.act = std::move(act);
    a.button = button;
    push(std::move(a));
}

std::optional<Answer> take(const Request &r)
{
    State &s = st();
    if (s.observer)
        s.observer(r);
    s.asked.append(r);
    if (s.queue.empty()) {
        // With declineWhenEmpty an empty queue gives a default Answer, which is neither counted
        // nor warned about.
        if (s.declineWhenEmpty)
            return Answer{};
        ++s.unanswered;
        qWarning().noquote() << "unanswered dialog:" << r.kind << r.message;
        return std::nullopt;
    }
    Answer a = std::move(s.queue.front());
    s.queue.pop_front();
    // A mismatched answer is still returned and used; it is only counted and warned about.
    if (!a.expectKind.isEmpty() && a.expectKind != r.kind) {
        ++s.unanswered;
        qWarning().noquote() << "dialog" << r.kind << "got an answer meant for" << a.expectKind;
    }
    return a;
}

bool looksAtNextDialog()
{
    const State &s = st();
    // True when something will look at the next dialog's widget: the observer, or an act in the
    // front answer.
    return s.observer || (!s.queue.empty() && s.queue.front().act);
}

bool nextExpects(const QString &kind)
{
    const State &s = st();
    return !s.queue.empty() && s.queue.front().expectKind == kind;
}

const QList<Request> &asked() { return st().asked; }
int pending() { return int(st().queue.size()); }
int unanswered() { return st().unanswered; }
void reset()
{
    State &s = st();
    s.queue.clear();
    s.asked.clear();
    s.unanswered = 0;
    s.declineWhenEmpty = false;
    s.observer = nullptr;
}

} // namespace fw::testing
