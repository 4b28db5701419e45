#pragma once

namespace kvtest {

// Puts a program-wide value back as it was when the object was made, when it ends: a fixture
// that changes the program's globals keeps one a value as a member, so the next test in the
// process finds them as this one did.
template <class T>
class Repoe {
public:
    explicit Repoe(T& valor) : valor_(valor), antes_(valor) {}
    ~Repoe() { valor_ = antes_; }
    Repoe(const Repoe&) = delete;
    Repoe& operator=(const Repoe&) = delete;

private:
    T& valor_;
    T antes_;
};

} // namespace kvtest
