#pragma once
#include "platform/Currency.h"
#include "print/AvisosImpressao.h"
#include "print/clsCtrImp.h"

#include <QString>
#include <vector>

namespace db { class Connection; class Recordset; }
class SaidaImpressao;

// The bill of a restaurant table on a text-mode printer: the table's account lines with their
// products, through the template "<Modelo>.pcf" (kind "002", CONTA MESA) into the output of the
// printer definition "<ModImp>.txt", once per copy ("#V0:"), then the definition's command,
// the end notice and every line of the table marked billed (StContaLinPM = 1, guarded).
// Shows nothing (but a printer definition that does not load): the answer is the notices (a
// command that did not start, the end notice, the marking's failure) or the failure, "FALHA AO
// IMPRIMIR PEDIDO" with its words apart: nothing of the failed bill is sent, no line is marked
// and no command starts. The screen tells it (impressao::Mostra). AdoCn is borrowed; UI thread.
class clsImpContaDos {
public:
    Currency TotalEntregue;
    Currency TotalPagar;
    db::Connection* AdoCn = nullptr;
    Currency TotalDoc; // running total of the copy being printed
    qint16 NumVia = 0;
    QString Mesa, MesaGrupo, MesaNome, Modelo;
    clsCtrImp Impressora;

    impressao::Impressao ImprimirContaMesa(const QString& mesa, const QString& mesaNome, const QString& mesaGrupo, const QString& modelo,
                           const QString& modImp, Currency totPagar, Currency totEntregue);

    // The folder of the definitions and templates (default: the program folder).
    void setPasta(const QString& pasta);
    // The statement of the bill's lines (summed by product and price with the definition's
    // RESUMO); the table code is its one bound value.
    QString SqlLinhas() const;

private:
    struct Entrada {
        QString texto;
        qint16 tipo = 0;
    };
    void LeModelo();
    void EscreveLinha(SaidaImpressao& s, const QByteArray& bytes) const;
    QByteArray Expande(const QString& texto, const db::Recordset* linha) const;
    QByteArray FormataCampo(const QString& campo, const db::Recordset* linha) const;
    QString ValorCampo(const QString& codigo, const QString& formato, const db::Recordset* linha) const;
    Currency ValorLinha(const db::Recordset& linha) const;
    void MarcaFacturadas();

    std::vector<Entrada> cabecalho_, linhas_, rodape_;
    int vias_ = 1;
    QString pasta_;
};
