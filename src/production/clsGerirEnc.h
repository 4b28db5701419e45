#pragma once
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace db { class Connection; }
class ClsTextoTrf;

// The order board: one BoardEnc row per customer order (its document id), moved through the
// order's life in the workshop (planning, production, stations, the route of its production
// process, the technical office's end, the sectors' completion dates) and annotated by the
// people who follow it.
//
// Every operation answers a platform::Resultado: refused when the order's row, its division or
// the process's order is not there to write (the operator's text says how many rows changed),
// a conflict when the row the operation had just found or made is gone, the engine's failure
// under the operation's tag as the connection classed it, the engine's words apart. The writes
// of one operation are one unit, joining the caller's db::Transaccao when there is one: a
// failure leaves none of them. A notice is sent once its dates are stored.
class clsGerirEnc {
public:
    ClsTextoTrf* ObjTrf = nullptr; // not owned: composes the notice bodies
    db::Connection* AdoCn = nullptr; // not owned

    platform::Resultado RegistarEncomendaBoard(qint32 DocID);
    platform::Resultado AberturaPlaneamento(qint32 DocID);
    platform::Resultado FecharPlaneamento(qint32 DocID);
    platform::Resultado AlterarPlaneamento(qint32 DocID);
    // The order document of a production order made for an order; 0 when there is none.
    platform::ResultadoDe<qint32> ObterDocID(qint32 OrdemID);
    platform::Resultado RegistaEstadoProducao(qint32 DocID);
    platform::Resultado RegistoEnvio(qint32 ProcessoID);
    platform::Resultado RegistarFimGT(qint32 ProcessoID);
    platform::Resultado AnularFimGT(qint32 ProcessoID);
    platform::Resultado MarcarEnvio(qint32 DocID);
    // Tipo 1 joinery, 2 packing, 3 shipping.
    platform::Resultado MarcarPosto(qint32 DocID, qint32 PostoID, qint16 Tipo);
    platform::Resultado EscreverNotas(qint32 DocID, const QString& Msg);
    platform::Resultado EscreverStatus(qint32 DocID, qint16 Status, bool bLinhaEnc, qint32 IdBOE2);
    platform::Resultado EscreverExcluir(qint32 DocID, qint16 iExcluir, bool bLinhaEnc, qint32 IdBOE2);
    platform::Resultado MarcarVista(qint32 DocID, qint16 iVista);
    platform::Resultado MarcarVistaSU(qint32 DocID, qint16 iVista);
    platform::Resultado EscreverInfor(qint32 DocID, const QString& Msg);
    platform::Resultado EscreverObsFT(qint32 DocID, const QString& Msg);
    // Cuts a text into lines of at most 50 characters, from index 1 of ArrayLinOUT.
    static bool TransformaTextoLinhas(const QString& TextoIN, QStringList& ArrayLinOUT, qint16& NLinOut);
    platform::Resultado PassarMarcenaria(qint32 DocID, bool bPassa);

    // --- sector completion dates and their notice
    // True when a date was written (and its notice sent unless CancelEmail); false when the
    // date already held the value: nothing written, no notice. A notice that fails is the
    // answer, the date staying written.
    platform::ResultadoDe<bool> AlterarDataMarcenaria(qint32 DocID, qint32 NumEncomenda, const QDate& vNewData, const QString& sLastdate,
                                                      bool bEliminar, bool bLinEnc, qint32 BORefID, const QString& Notas, bool CancelEmail);
    // TipoDept: 1 joinery, 2 packing, 3 shipping, 4 production, 5 planning, 6 technical office.
    platform::ResultadoDe<bool> AlterarDtConclusaoSector(qint32 TipoDept, qint32 DocID, qint32 NumEncomenda, const QDate& vNewData,
                                                         const QString& sLastdate, bool bEliminar, bool LinhaEnc, const QString& Notas,
                                                         bool CancelEmail);
    platform::Resultado MsgDataAlterada(qint32 TipoDept, bool bEliminar, const QDate& vNewData, const QString& sLastdate, qint32 DocID, bool bLinEnc,
                                        const QString& Notas);
    // The notice of a date of kind TipoDept to the supervisors of the departments of kind DestDept.
    platform::Resultado MsgAlteracaoData(qint32 DestDept, qint32 TipoDept, bool bEliminar, const QDate& vNewData, const QString& sLastdate,
                                         qint32 DocID, bool bLinEnc, const QString& Notas);

private:
    // Runs the insert of a new row; when it fails (the row made meanwhile by another station)
    // existe decides, and a row still missing answers the insert's failure. False when the
    // insert wrote no row.
    platform::ResultadoDe<bool> criaLinha(const QString& insercao, const std::function<long long()>& existe);
    QString agora() const;
    platform::ResultadoDe<bool> escreveData(qint32 TipoDept, qint32 DocID, const QDate& vNewData, bool bEliminar);
    platform::Resultado escreveColuna(qint32 DocID, const QString& conjunto, const QVariantList& valores, const QString& etiqueta,
                                      const QString& texto = QStringLiteral("Falha ao actualizar a encomenda, "));
    // The document of a process's order (0 when the process or its document is gone).
    struct ProcessoDoc {
        qint32 doc = 0;
        qint32 tipo = 0, estado = 0;
        QString dtFim;
    };
    ProcessoDoc processoDoc(qint32 ProcessoID);
    long long porFazer(qint32 DocID);
    platform::Resultado marcaPosto(const QString& tabela, qint32 DocID, qint32 PostoID, qint16 Tipo);
    platform::Resultado EnviarAviso(const QString& para, const QString& cc, const QString& bcc, const QString& assunto, const QString& ficheiro, const QString& anexo);
};
