#pragma once
#include "platform/Currency.h"

#include <QByteArray>
#include <QString>

namespace devices {
class BarraProgresso;
class PortaCom;
}

// The sale point's link to a weighing scale on a serial port. It reads one weight on demand
// (and, from the price-computing model 1, the total the scale worked out for the unit price it
// was sent), in the protocol of one of six scale models; its settings come from CFGBAL.txt in
// the program folder (OpenBalanca).
//
// The link owns no port: every exchange runs on the port the caller hands in (Canal) and
// advances the caller's progress bar (Barra) once a poll. A read polls at most WaitCom + 1
// times and each poll waits at most a millisecond for data; the whole read is also cut off
// after TempoLimiteMs, so a silent or unplugged scale ends the read with a message (Messagem)
// and never holds the sale screen. UI thread only; never asked for two reads at once.
class ClsComm {
public:
    bool CanalAberto = true;
    bool Soltar = false;
    short Modelo = 0;
    short PortaCom = -1;
    QString Settings;
    int WaitCom = 0;
    QString NomeModelo() const;
    bool Activa = false;
    QString Resposta() const { return resposta_; }
    QString Messagem() const { return mensagem_; }
    double Total() const { return total_; }
    double Peso() const { return peso_; }
    Currency Preco = Currency(-1);
    devices::BarraProgresso* Barra = nullptr;
    devices::PortaCom* Canal = nullptr;

    // Reads one weight. A poll count above 0 replaces WaitCom (and stays); for model 1 a
    // price above 0 replaces Preco (and stays). True: Peso (and for model 1 Total) hold the new
    // values (model 2: an answer came). False: Messagem holds the reason.
    bool LerPesoBalanca(Currency preco = Currency(-1), int leituras = -1);
    // Loads CFGBAL.txt; false (and Activa false) when it is missing, unreadable or holds a
    // number out of range.
    bool OpenBalanca();

    // The longest a read may last, whatever WaitCom says.
    int TempoLimiteMs = 5000;

    // The request model 1 sends for a unit price: "98", five price digits, checksum, CR LF.
    static QByteArray PedidoDibal(Currency preco);
    // The text-to-number reading of weights and totals ("," as the point, four decimals).
    static double NumeroBalanca(const QString& texto);

private:
    struct Troca {
        QByteArray resposta;
        bool terminou = false; // the terminator arrived
    };
    bool troca(const QByteArray& pedido, const QByteArray& terminador, bool soltar, bool prepararPorta, Troca& t);
    bool falhaCanal();
    void preparaBarra();
    void escondeBarra();
    bool lerDibal();
    bool lerTexto();
    bool lerCas();
    bool lerRuby();

    QString resposta_;
    QString mensagem_;
    double total_ = -1;
    double peso_ = 0;
};
