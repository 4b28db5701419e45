#pragma once
#include "base/Servicos.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace kvtest {

// The program's services for tests: records every call that acts (windows, screens, commands,
// addresses, redraws, the end of the run) in `calls` as "<service> <argument>" and answers
// what the test set; main() installs it and clear() puts it back before every case. By
// default: no title or user, no font, today's session, no pictures, windows passed over
// unseen (Rejected), screens not opened (false), no file chosen, commands answering 0, every
// component present.
class RecordingServices : public base::Servicos {
public:
    QString tituloAplicacao() override { return titulo; }
    QString utilizadorActual() override { return utilizador; }
    QString fonteEcraVenda() override { return fonte; }
    QDate dataSessao() override { return sessao ? sessao() : QDate::currentDate(); }
    QPixmap imagemLista(const QString& lista, const QString& chave) override;

    int executaJanela(QObject& janela) override;
    bool abreEcra(const QString& ecra, QObject* dono) override;
    void redesenhaEcraVenda() override { calls << QStringLiteral("redesenhaEcraVenda"); }
    void terminaPrograma(int escolha) override { calls << QStringLiteral("terminaPrograma %1").arg(escolha); }
    void autorizaCredito(base::PedidoCredito& pedido) override;

    base::RespostaFicheiro escolheFicheiro(const base::PedidoFicheiro& pedido) override;
    void abreEndereco(const QUrl& endereco) override;
    platform::ResultadoDe<int> executaComando(const QString& programa, const QStringList& argumentos) override;
    std::unique_ptr<base::JanelaEspera> esperaExterna(const QString& texto, qint64 limiteMs) override;
    void teclaEnviada(int vk, int flags) override { teclas.emplace_back(vk, flags); }
    QStringList componentesEmFalta() override { return componentes; }
    QStringList falhasCarregar() override { return falhas; }

    void clear() { *this = RecordingServices(); }

    QStringList calls;
    QStringList esperas; // every wait's window asked: "<texto> <limit in ms>"
    std::vector<std::pair<int, int>> teclas; // every key event sent: virtual key, flags

    // Answers.
    QString titulo, utilizador, fonte;
    QStringList componentes, falhas;
    std::function<QDate()> sessao;
    std::function<QPixmap(const QString& lista, const QString& chave)> imagens;
    std::function<int(QObject& janela)> janela;                   // also called for windows abreEcra opens
    std::function<bool(const QString& ecra, QObject* dono)> ecra;
    std::function<void(base::PedidoCredito&)> credito;            // the credit screen's answers
    std::function<base::RespostaFicheiro(const base::PedidoFicheiro&)> ficheiro;
    std::function<platform::ResultadoDe<int>(const QString& programa, const QStringList& argumentos)> comando;
    // Asked at each step of a wait: true presses its Cancelar. Unset: never cancelled.
    std::function<bool(const QString& texto, qint64 decorridoMs)> cancelaEspera;
};

// The recorder main() installs for every test.
RecordingServices& servicos();

} // namespace kvtest
