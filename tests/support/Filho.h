#pragma once
// The other half of a multi-process test: a case that runs only in a process its parent
// started for it. It is registered only when KRAVELO_FILHO (a ":"-separated list of suite
// names) names its suite, so a listing or a plain run of the executable never holds it.
//
//   KV_FILHO(PostoFilho, Vende) { ...gtest assertions... }
//   QProcess p; kvtest::iniciaFilho(p, "PostoFilho", env);
//
// Every process a test starts ends with the test: iniciaFilho and morreComOPai make the
// child die (SIGKILL) when the thread that started it ends, its process killed included.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcessEnvironment>

class QProcess;

namespace kvtest {

bool registaFilho(const char* suite, const char* nome, const char* ficheiro, int linha, void (*corpo)());

// Makes the process p is about to start die with the thread calling this (and with this
// process): call before p.start(). Start it from a thread that outlives it.
void morreComOPai(QProcess& p);

// Starts this test executable again running the child cases of `suite` alone, with env
// (KRAVELO_FILHO added) and its error output merged into its output.
void iniciaFilho(QProcess& p, const char* suite, QProcessEnvironment env = QProcessEnvironment::systemEnvironment());

// Reads what p writes into saida until it holds `texto`; false when p ends or stays silent
// for limiteMs first.
bool esperaPor(QProcess& p, QByteArray& saida, const QByteArray& texto, int limiteMs);

// Kills a child that writes a line "venda" as it begins each sale at a random moment of a
// sale: once it has begun the first to third sale since this call (the second at least while
// no whole sale has been timed yet, so one sale at least ends before the first kill), after a
// random part of the time the last whole sale took. The moment follows the child's own pace,
// so a slow machine kills as evenly as a fast one. False when the child ended or stopped
// beginning sales for limiteMs; what it wrote is added to saida.
// Whether process pid runs (a zombie no one has reaped yet counts as ended).
bool processoVivo(qint64 pid);
// Waits up to limiteMs for it to end; whether it did.
bool esperaFimDoProcesso(qint64 pid, int limiteMs);

class MorteAMeioDaVenda {
public:
    bool mata(QProcess& filho, QByteArray& saida, int limiteMs = 60000);
    qint64 duracaoVenda() const { return duracao_; } // ms of the last whole sale timed

private:
    qint64 duracao_ = -1;
};

} // namespace kvtest

#define KV_FILHO(suite, nome)                                                                       \
    static void kvFilho_##suite##_##nome();                                                        \
    [[maybe_unused]] static const bool kvFilhoRegisto_##suite##_##nome =                           \
        ::kvtest::registaFilho(#suite, #nome, __FILE__, __LINE__, &kvFilho_##suite##_##nome);       \
    static void kvFilho_##suite##_##nome()
