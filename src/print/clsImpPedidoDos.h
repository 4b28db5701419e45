#pragma once
#include "platform/Currency.h"
#include "print/AvisosImpressao.h"
#include "print/clsCtrImp.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db { class Connection; class Recordset; }
class SaidaImpressao;

// Order tickets of restaurant tables at their print places (kitchen, bar...): each place's
// model names the printer definition "<model>.txt" and the ticket template "<model>.pcf"
// (kind "001") in the program folder, both read again at every ticket.
// A line's StatusLinPM goes from 1 to 0 only after its ticket has reached the printer at every
// place it goes to, by a guarded update (two sale points never both mark it). Shows nothing
// (but a printer definition that does not load): failures are answered for the error dialog,
// "FALHA AO IMPRIMIR PEDIDO" with the destination, and leave the lines waiting; nothing of a
// failed ticket is sent, and a line whose other place failed is sent to both again by the
// next print. The screen tells the answers (impressao::Mostra). AdoCn is borrowed. UI thread.
class clsImpPedidoDos {
public:
    Currency PVPLinha;
    qint32 LinhaIDPedido = 0;
    QString LinhaObs, LinhaDesc;
    db::Connection* AdoCn = nullptr;
    Currency Quantidade;
    qint16 Tipo = 0; // 0 order, 1 cancellation
    QString User, Mesa, MesaNome, MesaGrupo, Modelo;
    clsCtrImp Impressora;

    // One ticket with the model given: its notices (a definition's command that did not start,
    // the end message) when it reached the printer, or the failure (no text: the definition's
    // load told it). With marcar the line is marked sent then.
    impressao::Impressao ImprimePedido(const QString& modelo, qint16 tipo, const QString& refProduto, const QString& descLinha,
                       const QString& obsLinha, const QString& mesa, const QString& mesaNome,
                       const QString& mesaGrupo, Currency quantidade, Currency preco, const QString& user,
                       qint32 idLinha, bool marcar = true);
    // The line's ticket at each of its print places (0: none; the same place twice prints
    // twice), with the station's model of each; an order line is marked sent only when every
    // place had its ticket. Every place's notices and failures, in order.
    impressao::Avisos ImprimePedidoLocais(qint16 tipo, const QString& refProduto, const QString& descLinha, const QString& obsLinha,
                             const QString& mesa, const QString& mesaNome, const QString& mesaGrupo, Currency quantidade,
                             Currency preco, const QString& user, qint32 idLinha, qint16 local1, qint16 local2);
    // The table's waiting lines, one ticket per place; every place's notices and failures.
    impressao::Avisos ImprimePedidoGlobal(const QString& mesa, const QString& mesaNome, const QString& mesaGrupo,
                             const QString& user);

    // The folder of the definitions and templates (default: the program folder).
    void setPasta(const QString& pasta);

private:
    struct Entrada {
        QString texto;
        qint16 tipo = 0;
    };
    void CarregaModeloLocal(const QString& modelo, impressao::Avisos& avisos);
    void LeModelo(const QString& modelo);
    bool passa(const Entrada& e) const;
    void ImprimeCabecalhoPedido(SaidaImpressao& s);
    void ImprimeCorpo(SaidaImpressao& s, const db::Recordset& linha);
    void ImprimeRodapePedido(SaidaImpressao& s, const db::Recordset* linha);
    QByteArray ExpandeLinhaPedido(const QString& texto, const db::Recordset* linha) const;
    QByteArray FormataCampoPedido(const QString& campo, const db::Recordset* linha) const;
    QString ValorCampoPedido(const QString& codigo, const QString& formato, const db::Recordset* linha) const;
    // Sends the ticket, then marks its lines; the command's failure, and the notice unless CancelMsg.
    impressao::Avisos Conclui(SaidaImpressao& s, const std::vector<qint32>& linhas, const QString& aviso);
    // The guarded update that marks waiting lines sent.
    void MarcaEnviadas(const std::vector<qint32>& linhas);

    std::vector<Entrada> cabecalho_, corpo_, rodape_;
    QString pasta_;
};
