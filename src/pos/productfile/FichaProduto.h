#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <array>

namespace db { class Connection; class Recordset; }

// The product row as the touch product file reads and writes it, and the operations of the
// file on the database: load, save, code checks, deletion, and the newer list's statement.
// Nothing here opens a dialog: each operation answers what happened and the screen tells the
// operator. Every value from the card reaches SQL as a bound parameter. UI thread only.
namespace FichaProduto {

// One product as the card holds it. Texts are kept as the operator sees them (apostrophes
// restored); the save stores "'" as "´", the program's own convention for stored texts.
struct Produto {
    qint64 IdProduto = 0; // 0: a new product
    QString RefProduto, DescProduto, UnidProduto, ModProduto, ObsProduto, ImagemProduto, CodBarraProduto, TextoDocProduto,
        DescUsrProduto;
    std::array<QString, 4> Obs;         // Obs1Produto to Obs4Produto
    QString ControloUser;
    QDate ControloData, Registo;
    std::array<Currency, 4> Pvp;        // PvpProduto, Pvp1Produto to Pvp3Produto
    bool Activo = true, Act = false;
    std::array<bool, 4> PvpIvaInc{};    // PvpIvaInc, PvpIvaInc1 to PvpIvaInc3
    std::array<bool, 4> St{};           // St1Produto to St4Produto
    bool UsaDesc = false, Composto = false;
    qint64 IdTipoProduto = 0, IdFamilia = 0, IdMarca = 0;
    Currency TIva;                      // the VAT percentage itself
    QString CodIIva;                    // VAT exemption code
    int Saft = 0, Interno = 0;          // positions of the SAF-T type and use type lists
    // Read only: the station's warehouse stock and the stock of all warehouses.
    Currency QtExiste, QtReservada, QtExterior, QtStock, QtRes, QtExt;
    // The change mark: the stored values of the written columns when the product was read.
    // The save of a stored product refuses to write over a row whose mark has changed since.
    QString Marca;
};

// What a new product starts with: active, the company's VAT-included flags and default VAT,
// the working date and the user given.
Produto Novo(const QString& codigo, const QString& utilizador, const QDate& dataTrabalho);

// Reads a product (by id, or by code: the first of equal codes) with the stock of warehouse
// armazem. False when there is none; throws db::DbError when the query fails.
bool Carregar(db::Connection& cn, qint64 id, int armazem, Produto& p);
bool CarregarCodigo(db::Connection& cn, const QString& codigo, int armazem, Produto& p);

// Whether another product than excepto has the code (trailing blanks removed).
bool CodigoEmUso(db::Connection& cn, const QString& codigo, qint64 excepto = 0);

// The next free code that begins with prefixo: the highest stored code with that start, its
// trailing number raised by one in the same width ("P000009" gives "P000010"; "ABC" gives
// "ABC1"); with no such code, prefixo as given. An empty prefix takes the highest code. A
// failed read is the engine's failure.
platform::ResultadoDe<QString> ProximaReferencia(db::Connection& cn, const QString& prefixo);

// The product's options kept in its notes text (ObsProduto) when it begins with ">": written
// "> Sem gelo; Com gelo;"; no options are an empty text.
QStringList LerOpcoes(const QString& notas);
QString EscreverOpcoes(const QStringList& opcoes);

// The price text typed or taken from the pad, read as money: digits with one "," or "." and
// at most the decimals given; anything else (letters, two separators, more decimals) is
// refused (false).
bool LePreco(const QString& texto, int casas, Currency& valor);

enum class Resultado {
    Gravado,
    TextoLongo,          // a text longer than its column
    IvaSemIsencao,       // VAT 0 without a known exemption code
    CodBarrasEmUso,      // the barcode is another product's code or barcode
    CodigoEmUso,         // the code is another product's
    AlteradoNoutroPosto, // the stored row changed since it was read
    EliminadoNoutroPosto,
    Falhou,              // a database failure: nothing written
};
struct Gravacao {
    Resultado resultado = Resultado::Falhou;
    // Done when saved; else what the operator is told, its kind (a refusal of the card, another
    // station's change as a conflict, the engine's failure as the connection classed it) and
    // the engine's words apart.
    platform::Resultado falha;
    QString campo;      // the column whose field takes the focus
};

struct Contexto {
    QDate dataTrabalho;   // an update's ControloData
    bool codigoAuto = true; // a new product with no code typed gets "P" and its id in six digits
};

// Writes the product: INSERT when novo, else the UPDATE of p.IdProduto after checking the
// change mark, all under one transaction. A blank internal description takes the description
// (also in p). On success p holds the id, the stored code and the new change mark.
Gravacao Gravar(db::Connection& cn, Produto& p, bool novo, const Contexto& ctx);

// The supervisor's new code: empty is refused, as is any code a product has (its own too).
enum class CodigoNovo { Aceite, Vazio, EmUso };
CodigoNovo VerificaCodigoNovo(db::Connection& cn, const QString& codigo);

// Deletion: refused while a stock movement, document line or production row refers to the
// product (only the tables this database has are asked; "Produto tem movimento(s)
// associado(s)."), and while it is a component of a composite product (MensagemComponente:
// a composite without its component would sell without taking it from stock); else the
// product row and its companion rows go, with one audit row, in one transaction. A failure
// (the audit row refused among them) is told under "FALHA AO ELIMINAR PRODUTO", its kind and
// the engine's words kept.
platform::Resultado Eliminar(db::Connection& cn, qint64 id, const QString& codigo);
// The refusal the operator reads for a product something refers to.
QString MensagemComMovimentos();
// True when none of the referring tables holds a row of the product.
bool SemReferencias(db::Connection& cn, qint64 id);
// The first composite product (by code) with the product among its components, as
// "code - description"; empty when there is none. A failure throws db::DbError.
QString CompostoComComponente(db::Connection& cn, qint64 id);
// The refusal the operator reads for a component of `composto`.
QString MensagemComponente(const QString& composto);

// The newer list's statement: id and description, narrowed by the group field's value (empty
// campoGrupo or valor: no narrowing), by the typed start of the description (as you type:
// a range on the description's index) and by the search text (anywhere in the description),
// with their values appended to params in order.
struct FiltroLista {
    QString campoGrupo, valorGrupo;
    QString inicio;     // search as you type
    QString pesquisa;   // the search button's text; applied when pesquisaActiva
    bool pesquisaActiva = false;
    QString filtroVista; // the saved view's condition, as the view service builds it
};
QString SqlLista(const FiltroLista& f, QVariantList& params);

// The distinct values of a grouping field for the group filter and the pick panels: class or
// family descriptions, or the non-blank stored values of a notes column, ordered. A failed
// read is the engine's failure, never an empty list.
platform::ResultadoDe<QStringList> ValoresGrupo(db::Connection& cn, const QString& campo);

} // namespace FichaProduto
