#pragma once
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
// Every operation answers by its result, with an error number in Erro and the reason in
// Mensagem. The board opens no transaction of its own: a caller that needs several of its
// statements to stand together runs them inside its own db::Transaccao.
class clsGerirEnc {
public:
    ClsTextoTrf* ObjTrf = nullptr; // not owned: composes the notice bodies
    qint32 Erro = 0;
    QString Mensagem;
    db::Connection* AdoCn = nullptr; // not owned

    bool RegistarEncomendaBoard(qint32 DocID);
    bool AberturaPlaneamento(qint32 DocID);
    bool FecharPlaneamento(qint32 DocID);
    bool AlterarPlaneamento(qint32 DocID);
    // The order document of a production order made for an order; -1 after a failure.
    qint32 ObterDocID(qint32 OrdemID);
    bool RegistaEstadoProducao(qint32 DocID);
    bool RegistoEnvio(qint32 ProcessoID);
    bool RegistarFimGT(qint32 ProcessoID);
    bool AnularFimGT(qint32 ProcessoID);
    bool MarcarEnvio(qint32 DocID);
    // Tipo 1 joinery, 2 packing, 3 shipping.
    bool MarcarPosto(qint32 DocID, qint32 PostoID, qint16 Tipo);
    bool EscreverNotas(qint32 DocID, const QString& Msg);
    bool EscreverStatus(qint32 DocID, qint16 Status, bool bLinhaEnc, qint32 IdBOE2);
    bool EscreverExcluir(qint32 DocID, qint16 iExcluir, bool bLinhaEnc, qint32 IdBOE2);
    bool MarcarVista(qint32 DocID, qint16 iVista);
    bool MarcarVistaSU(qint32 DocID, qint16 iVista);
    bool EscreverInfor(qint32 DocID, const QString& Msg);
    bool EscreverObsFT(qint32 DocID, const QString& Msg);
    // Cuts a text into lines of at most 50 characters, from index 1 of ArrayLinOUT.
    static bool TransformaTextoLinhas(const QString& TextoIN, QStringList& ArrayLinOUT, qint16& NLinOut);
    bool PassarMarcenaria(qint32 DocID, bool bPassa);

    // --- sector completion dates and their notice
    bool AlterarDataMarcenaria(qint32 DocID, qint32 NumEncomenda, const QDate& vNewData, const QString& sLastdate, bool bEliminar, bool bLinEnc,
                               qint32 BORefID, const QString& Notas, bool CancelEmail);
    // TipoDept: 1 joinery, 2 packing, 3 shipping, 4 production, 5 planning, 6 technical office.
    bool AlterarDtConclusaoSector(qint32 TipoDept, qint32 DocID, qint32 NumEncomenda, const QDate& vNewData, const QString& sLastdate, bool bEliminar,
                                  bool LinhaEnc, const QString& Notas, bool CancelEmail);
    bool MsgDataAlterada(qint32 TipoDept, bool bEliminar, const QDate& vNewData, const QString& sLastdate, qint32 DocID, bool bLinEnc,
                         const QString& Notas);
    // The notice of a date of kind TipoDept to the supervisors of the departments of kind DestDept.
    bool MsgAlteracaoData(qint32 DestDept, qint32 TipoDept, bool bEliminar, const QDate& vNewData, const QString& sLastdate, qint32 DocID,
                          bool bLinEnc, const QString& Notas);

private:
    void limpa();
    // Runs the insert of a new row; when it fails (the row made meanwhile by another station)
    // existe decides. False when the insert wrote no row.
    bool criaLinha(const QString& insercao, const std::function<long long()>& existe);
    QString agora() const;
    QString linhas(long long n) const;
    bool falha(qint32 codigo, long long n, const QString& texto = QStringLiteral("Falha ao actualizar a encomenda, "));
    bool excepcao(qint32 codigo, const QString& etiqueta, const std::exception& e);
    bool escreveColuna(qint32 DocID, const QString& conjunto, const QVariantList& valores, qint32 codigoLinhas, qint32 codigoErro,
                       const QString& etiqueta);
    // The document of a process's order (0 when the process or its document is gone).
    struct ProcessoDoc {
        qint32 doc = 0;
        qint32 tipo = 0, estado = 0;
        QString dtFim;
    };
    ProcessoDoc processoDoc(qint32 ProcessoID);
    long long porFazer(qint32 DocID);
    bool marcaPosto(const QString& tabela, qint32 DocID, qint32 PostoID, qint16 Tipo);
    bool EnviarAviso(const QString& para, const QString& cc, const QString& bcc, const QString& assunto, const QString& ficheiro, const QString& anexo);
};
