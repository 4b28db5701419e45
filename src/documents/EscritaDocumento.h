#pragma once
#include "db/Insercao.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace db { class Connection; class Lote; class Recordset; }

// The one writer of a stored document's header and lines (Documento, LinhaDocumento): the
// sale, the bill split, the automatic and imported documents and the production documents
// fill these rows and write them here, every value bound. A column a writer leaves unset
// stores what the table gives it; texts as the classic literals stored them (db/Insercao.h).
namespace documento {

// Header totals and the VAT summary (four groups; a free group's rate is -1).
struct Totais {
    Currency TotIli, TotDesc, TotIva, TotDoc, TotDocEuros;
    Currency Iva[4] = {Currency(-1), Currency(-1), Currency(-1), Currency(-1)};
    Currency IncIva[4], ValIva[4];
    // Document-currency copies (zero in the base currency).
    Currency TotIliMd, TotDescMd, TotIvaMd, TotDocMd, IncIvaMd[4], ValIvaMd[4];
    Currency TotOutrosDesc, TotOutrosDescMd;

    // The header's totals from its VAT summary: TotIva the groups' VAT, TotDoc their bases
    // plus VAT, TotIli back from them and TotDesc; TotDocEuros in euros.
    void doResumo(Currency desconto);
    // TotDocEuros from TotDoc: as is in euros, at 200.482 from escudos (two decimals, halves
    // to even).
    void calculaEuros();
};

struct Cabecalho {
    qint64 TipoDestDocumento = 0, NumDocumento = 0, IdTipoDoc = 0, IdEntidade = 0;
    QString TxtNumDocumento, NomeCliente, MoradaCliente, LocalidadeCliente, CPostalCliente, NContribuinteCliente;
    QDate DataEmiDocumento, DataVencDocumento, DataCarga, DataDescarga;
    QString LocalCarga, HoraCarga, LocalDescarga, HoraDescarga, DescPagDocumento;
    // HoraCarga and HoraDescarga are the sale's moment: written as the server's clock where the
    // engine has one (PostgreSQL), as its date is the server's.
    bool horaDoServidor = false;
    qint64 NDiasPagDocumento = 0, Facturado = 0;
    Totais totais;
    qint64 TipoPvpDocumento = 0, TipoDescDocumento = 0, IsentoIva = 0, MercCEEDoc = 0, MoedaDocumento = 0;
    QString MeioExpDocumento;
    Currency ValDesc1, ValDesc2;
    QString RefExtDocumento, RefIntDocumento, ControloUser;
    QDate ControloData, Registo;
    Currency PesoTotDoc, AreaTotDoc, VolTotDoc, NVolumeDoc;
    QString ObsDoc;
    qint64 IdArmazemRef = 0, IdVendedor = 0, CalculoIvaDoc = 0, IdMoedaDocumento = 0, NumSeqEntidadeDoc = 0, ST1Doc = 0;
    double CambioDocumento = 1;
    // Written only when set.
    std::optional<QString> CodPaisDocumento, CodIIvaDocumento;
    std::optional<qint64> IdSessao, IdFornecedor, AnoMesDoc, NumeroMesDoc, IdRefDocumento;
    std::optional<Currency> TotalComiDoc, PagasComiDoc;
    QDate DataDisp1Documento, DataDisp2Documento, DataDocumento;
    // A copy of a stored document carries these too (written only when set).
    struct Copia {
        Currency TotDescFinDoc, TotIvaFinDoc, PDescFinDoc, TotDescFinDocMd, TotIvaFinDocMd, ValRetDoc, BaseRetDoc;
        qint64 IdRetDoc = 0;
        QString CAEDocumento;
    };
    std::optional<Copia> copia;

    // The entity's id, name and address as the document prints them (a clsFichaEntidade).
    template <class Ficha> void entidade(const Ficha& f)
    {
        IdEntidade = f.mIdEntidade();
        NomeCliente = f.mNomeEntidade();
        MoradaCliente = f.mMoraEntidade();
        LocalidadeCliente = f.mLocaEntidade();
        CPostalCliente = f.mCPostalEntidade();
        NContribuinteCliente = f.mNCtrEntidade();
    }
};

struct Linha {
    qint64 IdProduto = 0, NumLinhaDoc = 0, IvaIncLinhaDoc = 0, IdDocOrigem = 0, IdLinOrigem = 0, LinProcOrigem = 0;
    qint64 IdArmazemLinhaDoc = 0, IdMotivoLinhaDoc = 0, IdLote = 0, AEspLinhaDoc = 0;
    qint64 TipoCalUniLinhadoc = 0, PVPRefLinhaDoc = -1, FoiResLinhaDoc = 0;
    QString RefProduto, DesProduto, UnidLinhaDoc, DescElemLinhaDoc, DescDocOrigem, VolumeLinhaDoc, ObsLinhaDoc, ControloUser;
    Currency PVPLinhadoc, Desc1LinhaDoc, Desc2LinhaDoc, D3LinhaDoc, D4LinhaDoc, D5LinhaDoc;
    Currency ValDesc1LinhaDoc, ValDesc2LinhaDoc, IvaLinhaDoc, IliquidoLinhaDoc, LiquidoLinhaDoc, TotIvaLinhaDoc, TotDescLinhaDoc;
    Currency ComiLinhaDoc, ValComiLinhaDoc;
    // Document-currency copies (zero in the base currency).
    Currency PvpLinhaDocMd, IliquidoLinhaDocMd, LiquidoLinhaDocMd, TotIvaLinhaDocMd, TotDescLinhaDocMd, ValDesc1LinhaDocMd, ValDesc2LinhaDocMd;
    double QuantLinhaDoc = 0, NumElemLinhaDoc = 0, DimXLinhaDoc = 0, DimYLinhaDoc = 0, DimZLinhaDoc = 0, QtProcOrigem = 0, QtRealLinhaDoc = 0,
           FactorLinhaDoc = 1;
    QDate DtLimiteEncLinhaDoc, ControloData, Registo;
    std::optional<QString> CodIIvaLinhaDoc; // written only when set
    // A copy of a stored line carries these too (written only when set).
    struct Copia {
        Currency PvpAssLinhaDoc, CustosAdicLinhaDoc;
        double QtAssLinhaDoc = 0;
        qint64 TipoOrigem = 0, IdRefLinhaDoc = 0, TipoRefLinhaDoc = 0, IdAssLinhaDoc = 0, IdCCustoLinhaDoc = 0;
    };
    std::optional<Copia> copia;
};

// A stored document's header and line (the current row of SELECT * of Documento, of
// LinhaDocumento) as the writer binds them again, for a new document made from it: every
// column the writer writes. What belongs to the stored row alone (its ids, signature, ATCUD,
// printed, exported and processing marks, stock posted) is not carried: the new document
// gets it from the table and from its own signature.
Cabecalho cabecalhoDe(const db::Recordset& rs);
Linha linhaDe(const db::Recordset& rs);

// Lines to go with their header: on PostgreSQL, when they fit one statement, they name the
// header's new id by its identity's currval and go in the header's round trip; escritas tells
// whether they did (else the caller writes them), falharam that the failure was theirs.
struct LinhasJuntas {
    const std::vector<Linha>* linhas = nullptr;
    std::vector<qint32>* ids = nullptr; // as insereLinhas' ids
    bool escritas = false;
    bool falharam = false;
    // Another owner's writes and reads that need nothing of the header's answer (a read may name
    // its id as the lines do, novoCabecalho()): sent after the lines in their round trip when
    // they go with the header, heard there (ouvido); else left gathered for their owner. One of
    // them failed, the header's id is 0 and nothing is written (ouvido tells why).
    db::Lote* depois = nullptr;
    platform::Resultado ouvido;
};
// Whether these lines go with their header (insereCabecalho with LinhasJuntas) on cn.
bool linhasComCabecalho(const db::Connection& cn, const std::vector<Linha>& linhas);
// The id of the header this session inserted last, spelt in a statement (PostgreSQL).
QString novoCabecalho();

// Inserts the header and gives its new id; a failure throws db::DbError.
qint32 insereCabecalho(db::Connection& cn, const Cabecalho& c, LinhasJuntas* juntas = nullptr);

// Inserts the lines of document idDocumento, several a statement in their order; a failure,
// or fewer rows stored than sent, throws db::DbError. With ids, the id each line got, in the
// lines' order (their NumLinhaDoc must then differ).
void insereLinhas(db::Connection& cn, qint32 idDocumento, const std::vector<Linha>& linhas, std::vector<qint32>* ids = nullptr);

// What the lines of a stored document weigh and measure (their products' unit figures times
// the quantity) and their commission.
struct Medidas {
    Currency Peso, Area, Volume, Comissao;
};
Medidas medidasLinhas(db::Connection& cn, qint32 idDocumento);

// Stores the totals and VAT summary of the header with the other columns given in extra
// (name = ? each, their values in order); a failure or no such row throws db::DbError.
void gravaTotais(db::Connection& cn, qint32 idDocumento, const Totais& t, const QStringList& extra = {},
                 const QVariantList& valoresExtra = {});

// A unit that wrote document idDocumento (of its type and number, closed) and whose commit went
// unanswered, looked up before the operator hears of it: done when it stands; the engine's
// failure when it is not there (the unit was not stored); the unknown outcome when the look-up
// fails too.
platform::Resultado confirmaGravado(db::Connection& cn, qint32 idDocumento, qint32 idTipoDoc, qint32 numero);

// The lookup behind it, with its three outcomes. On the connection opened anew (a new server
// session), once the session that sent the commit is gone from the server (until then its unit
// may still end either way), all within cn's round-trip limit: stored when the row stands closed
// under its type and number and, given one, with the signature the unit gave it (on SQLite a
// row of the same id may be another sale point's). What waited on the unit's end runs with what
// was found (db::Connection::desfechoSabido, desfechoIncerto): a document not known stored is
// never taken as stored.
enum class Procurado { Gravado, NaoGravado, NaoSeSabe };
struct Procura {
    Procurado desfecho = Procurado::NaoSeSabe;
    platform::Resultado falha; // NaoSeSabe: why the lookup could not answer
};
Procura procuraGravado(db::Connection& cn, qint32 idDocumento, qint32 idTipoDoc, qint32 numero, const QString& assinatura = {});
// The same of a current-account document of its own (a receipt: CCorrente's IdCC, IdDocumento 0).
Procura procuraGravadoCC(db::Connection& cn, qint32 idCC, qint32 idTipoDoc, qint32 numero, const QString& assinatura = {});

} // namespace documento
