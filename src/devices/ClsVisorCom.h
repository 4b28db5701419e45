#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <array>

namespace devices { class PortaCom; }

// The customer pole display: a small character display of a few fixed-width lines on a serial
// port, or any customer-facing device reached by writing a file and starting an outside
// program. Everything the display receives (line count and width, the text of every line of
// every message, field widths and number patterns, control bytes) comes from CFGVISOR.txt in
// the program folder, read by LoadCFG.
//
// Callers rely on three things: a message never fails and never waits for the device (a
// write that fails is lost, the display stays active); every message does nothing while
// Activo is false; the last order line (CODIGO ... TotLinha) stays until the next one is set,
// so LinhaAnterior can show it again with a new total. The serial port is the host screen's
// (Porta, not owned). One object lives as long as the sale screen; UI thread only.
class ClsVisorCom {
public:
    enum Tipo { ABT, ONN, OFF, LIN, MSA, PAG };
    enum Campo { MA, CX, RF, NO, QT, PV, LI, TT };

    bool LinhaON = false;
    Currency TotLinha;
    Currency qt;
    Currency Pvp;
    QString Designacao;
    QString CODIGO;
    // The till and account codes; read back fitted to their fields (CX, MA).
    QString Caixa() const;
    void setCaixa(const QString& v) { caixa_ = v; }
    QString Mesa() const;
    void setMesa(const QString& v) { mesa_ = v; }
    devices::PortaCom* Porta = nullptr;
    bool Activo = false;

    // What a load answers: whether the display can be used, and the refusal of each control
    // string with a code above 255 (stored as "ERRO"), in the file's order, for the screen.
    struct [[nodiscard]] Carga {
        bool activo = false;
        QList<platform::Resultado> avisos;
        explicit operator bool() const { return activo; }
    };

    // What opening answers: the load's notices, then a port that cannot be opened ("FALHA AO
    // ABRIR CANAL DO VISOR" of the system's kind, the port's words apart and its error number),
    // for the screen to tell in that order.
    struct [[nodiscard]] Abertura {
        QList<platform::Resultado> avisos;
        platform::Resultado canal;
        long numero = 0;
    };
    // Loads the file, opens the port (or selects file output) and sends the reset. A port that
    // cannot be opened leaves the display inactive.
    Abertura OpenCanal();
    void MsgAbertura();
    void InfoMesa(Currency total);
    void CaixaOFF();
    void CaixaON();
    void Total(Currency total);
    void LinhaMsg(const QString& referencia, const QString& descricao, Currency quantidade, Currency preco,
                  Currency totalLinha, Currency total);
    void LinhaAnterior(Currency total);
    // Reads CFGVISOR.txt; activo when the display can be used. A missing or unreadable file, a
    // line count below 1 or a number out of range leaves it inactive.
    Carga LoadCFG();
    // Closes the serial port when this display holds it; always false.
    bool CloseCanal();
    // Writes a finished message: to the file (and the outside program) with a negative port,
    // else to the port, after the home text when comHome. Failures are ignored.
    void EscreverMensagem(QString& mensagem, bool comHome);

    // What the last load gave (for the configuration screen and tests).
    short NumLinhas() const { return numLin_; }
    short TamLinha() const { return tamLin_; }
    short PortaNumero() const { return porta_; }
    QString SettingsPorta() const { return settings_; }
    QString Externo() const { return externo_; }
    QString Modelo(Tipo t, int linha) const; // template line 1..NumLinhas
    QString Formato(Campo c) const { return fmt_[c]; }
    QString Comando(int n) const { return (n >= 0 && n < 10) ? cmd_[n] : QString(); }
    QString Home() const { return homeExp_; }
    QString Empresa() const { return emp_; }

private:
    void enviarReset();
    QString novaLinha() const;
    QString expandirComandos(const QString& texto) const;
    void escreverFicheiro(const QString& mensagem);
    QString ajustaTexto(Campo c, const QString& v) const;
    QString ajustaNumero(Campo c, Currency v) const;
    void compoe(Tipo t, Currency total = {});

    short porta_ = 0;
    QString settings_, ficheiro_, externo_;
    std::array<QStringList, 6> modelos_;
    QString reset_, newlf_, home_;
    bool homePresente_ = false;
    short numLin_ = 0, tamLin_ = 0;
    std::array<QString, 8> fmt_;
    std::array<int, 8> largura_{};
    QString mesa_, caixa_;
    QString emp_;
    std::array<QString, 10> cmd_;
    QString homeExp_;
    // The line message's own values, set by LinhaMsg before composing.
    QString refLinha_, descLinha_;
    Currency qtLinha_, pvpLinha_, totLinha_;
};
