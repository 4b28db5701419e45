#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>
#include <vector>

namespace db { class cls2004MotorSQL; }

namespace lists {

// What the document list shows: its kind (a document type, or the receipt slot whose rows are
// current-account entries), its period or one customer up to a day, and whether only what is
// not settled. Every value reaches the SQL bound, in the order of the "?" of the text.
struct FiltroDocumentos {
    int32_t TipoDocActivo = 0;
    bool bListaRecibos = false;
    QDate Infdata, Supdata;
    bool bFiltroCliente = false;
    int32_t IdClienteFiltro = 0;
    bool bPorLiquidar = false;
    bool Producao = false; // production terminal: destination 0 and table Entidade
    // A stored type outside the station's kinds (a sale type it no longer sells, a
    // production document): its documents whatever their destination and entity.
    bool QualquerDestino = false;
};

// The document list's statement (no ORDER BY: the grid orders it) and its values.
QString SqlDocumentos(const FiltroDocumentos& f, QVariantList& parametros);
// "DOCUMENTOS  de dd-MM-yyyy a dd-MM-yyyy", "... do dia ...", "... até ao dia ...".
QString TituloDocumentos(const FiltroDocumentos& f);

// The order list's statement: the lines of the closed customer orders issued in the period,
// open ones and closed ones, with what is left to deliver or was cancelled; filtroVista (the
// saved view's column filters, already SQL) is added, bracketed, to every branch, and in the
// branches of lines without product its product and warehouse columns read as those branches
// show them (FiltroSemProduto). documentos, when given, keeps the lines of those documents only
// (a page of the list: see PaginasEncomendas).
QString SqlEncomendas(const QDate& inf, const QDate& sup, const QString& filtroVista, const db::cls2004MotorSQL& motor,
                      QVariantList& parametros, const std::vector<qint64>* documentos = nullptr);
QString TituloEncomendas(const QDate& inf, const QDate& sup);
// The filter with each BaseProd.<column> and BArm.<column> outside quoted texts made "''" (the
// four texts those branches show) or NULL.
QString FiltroSemProduto(const QString& filtro);
// The order line's product as the document names it ("ref - description"), in brackets.
QString ExpressaoDadProduto(const db::cls2004MotorSQL& motor);

} // namespace lists
