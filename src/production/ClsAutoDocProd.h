#pragma once
#include "accounts/clsFichaEntidade.h"
#include "documents/clsMoeda.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db { class Connection; }
class Cls2004Numeracao;
class clsMoveStock;

// One line of a production document as the generator holds it before writing it.
struct LinhaDocProd {
    qint32 IdProduto = 0;
    QString RefProduto;
    QString DescProduto;
    QString UnidProduto;
    double Quantidade = 0;
    double QtOrigem = 0;
    qint32 ArmazemID = 0;
    Currency Preco;
    Currency Desconto1, Desconto2;
    Currency D3, D4, D5;
    Currency ValDesc1, ValDesc2;
    QString DescElemento;
    Currency Comissao;
    double DimY = 0, DimZ = 0;
    Currency TaxaIva;
    qint16 IvaIncluido = 0;
    Currency Iliquido;
    Currency Peso; // weight for the split of the phase cost (valuation of outputs only)
    Currency TotDesc;
    Currency TotIva;
    Currency Liquido;
    qint16 LinProcOrigem = 0;
    qint32 IdDocOrigem = 0;
    qint32 IdLinOrigem = 0;
    QString DescDocOrigem;
    qint16 NumLinha = 0; // the stored line number; 0: its place among the lines written
    // What the production screen's line carries besides (the linear-unit measures among it).
    double NumElem = 0, DimX = 0;
    double QtReal = 0;            // 0: the quantity, with a factor of 1
    double Factor = 1;
    QDate DataLimite;             // invalid: the working date
    QString Volume, Observacoes, Utilizador; // an empty user: the logged-in one
    qint16 FoiReservada = 0, LinhaEncomenda = 0, TipoCalUni = 0;
    qint32 PVPRef = -1;
};

// Writes, without a screen, the stock documents of one phase of a production order: the
// consumption of its open stock materials (kind 0), the valuation of its consumptions (1), the
// valuation of the material it produced (2) and the entry of the produced quantity (3). A
// production document is a stored document with TipoDestDocumento 4, the order as entity and
// the phase in IdVendedor, numbered in its type's series, posted by the stock poster, marked
// closed and signed in its type's chain as the checkout signs.
//
// The caller sets AdoCn (which the stock poster and the currency converter share) and DocData,
// and runs GeraDocumentoProducao inside its own transaction: the generator begins, commits and
// rolls back nothing. A failure is Recusada (the type, the order, the quantity or the VAT rates
// said no; the text says which) or the kind the connection gave the engine's failure, its
// words apart; what was written stays in the caller's transaction for it to roll back. Nothing
// here shows a dialog. One object, one thread.
class ClsAutoDocProd {
public:
    // What a phase's document came to when nothing failed.
    enum class Geracao {
        Escrito,     // numbered, posted and signed
        FaseVazia,   // the phase has no open quantity: nothing written, no number taken
        SemConsumos, // nothing of the phase to value: nothing written, no number taken
    };

    ClsAutoDocProd();
    ~ClsAutoDocProd();
    ClsAutoDocProd(const ClsAutoDocProd&) = delete;
    ClsAutoDocProd& operator=(const ClsAutoDocProd&) = delete;

    qint32 DocNumero = 0;
    qint32 ArmazemID = 0;
    QString DocTexto;
    QString EntidadeID;
    QString EntidadeCodigo;
    qint32 DocID = 0;
    QDate DocData;
    QString RefInterna;
    QString RefExterna;
    QString Observacoes;
    // VAT groups of the header (rate, base, VAT), written with the totals; zero when unused.
    Currency GrupoIva[4][3];
    db::Connection* AdoCn() const { return adoCn_; }
    void setAdoCn(db::Connection* cn);

    void LimpaLinhas();
    // Writes one production document of kind TipoDoc (0 to 3) for phase IdFase of order
    // IdOrdem with the caller's loaded type; QtProd is the produced quantity (kind 3).
    platform::ResultadoDe<Geracao> GeraDocumentoProducao(Cls2004Numeracao& myDoc, qint32 IdOrdem, qint32 IdFase, qint32 TipoDoc, Currency& QtProd);

    // Writes the lines of the buffer, as given, as one production document of the caller's type
    // for phase IdFase of order IdOrdem: nothing is proposed. Same contract as above.
    platform::Resultado GravaDocumentoLinhas(Cls2004Numeracao& myDoc, qint32 IdOrdem, qint32 IdFase);

    // The line buffer, positions 1 to NumLinhas.
    short NumLinhas() const { return short(linhas_.size()); }
    const LinhaDocProd& Linha(int posicao) const { return linhas_.at(size_t(posicao - 1)); }
    void AdicionaLinha(const LinhaDocProd& l) { linhas_.push_back(l); }
    const clsFichaEntidade& Entidade() const { return ficha_; }
    const clsMoeda& Moeda() const { return moeda_; }
    clsMoveStock& Stock() { return *stock_; }
    Currency CustoMaterial() const { return custoMaterial_; }
    Currency CustoPessoal() const { return custoPessoal_; }
    Currency CustoEquipamento() const { return custoEquipamento_; }

    // The VAT summary of the lines (rate, base, VAT of four groups, zero when unused), on the
    // document's totals when the company reckons VAT so; false with a fifth rate.
    static bool AgrupaIva(const std::vector<LinhaDocProd>& linhas, Currency grupo[4][3], Currency& totalIva);

    // Makes the stock poster's phase valuation write its documents with this generator.
    static void RegistaValorizacao();

private:
    platform::Resultado preparaDocumento(Cls2004Numeracao& myDoc, qint32 IdOrdem, qint32 IdFase);
    platform::Resultado gravaDocumento(Cls2004Numeracao& myDoc);
    platform::Resultado GravaCabecalho();
    platform::Resultado GravaLinhas();
    platform::Resultado GravaTotais(qint32 idDocumento);
    platform::Resultado AssinaDocumento();
    platform::Resultado CalculaCustoFase(qint32 IdOrdem, qint32 IdFase);
    // The proposals answer whether they found lines to write.
    platform::ResultadoDe<bool> propoeQuantidades(qint32 IdFase, bool entradas, Currency QtProd);
    platform::ResultadoDe<bool> propoeValorizacao(qint32 IdOrdem, qint32 IdFase, bool entradas);

    db::Connection* adoCn_ = nullptr;
    Cls2004Numeracao* tipo_ = nullptr; // the caller's type of the run, not owned
    std::unique_ptr<Cls2004Numeracao> tipoProprio_;
    std::unique_ptr<clsMoveStock> stock_;
    clsMoeda moeda_;
    clsFichaEntidade ficha_;
    std::vector<LinhaDocProd> linhas_;
    Currency totIli_, totDesc_, totIva_;
    Currency custoMaterial_, custoPessoal_, custoEquipamento_;
    qint32 faseControlo_ = 0;
    QString horaCarga_, horaDescarga_;
    QString localCarga_, localDescarga_, descPag_, meioExpedicao_;
    qint16 isentoIva_ = 1, calculoIvaFinal_ = 0, mercadoIva_ = 0, tipoPreco_ = -1, diasPag_ = 0, tipoDesc_ = 0;
};
