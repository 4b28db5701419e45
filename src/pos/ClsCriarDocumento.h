#pragma once
#include "accounts/clsFichaEntidade.h"
#include "documents/clsGrupoIvas.h"
#include "documents/clsMoeda.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace db { class Connection; }
class Cls2004Numeracao;

// One line of a table's account as the bill split writes it.
struct LinhaDocMesa {
    qint32 LinIdProduto = 0;
    QString LinRef, LinDescricao;
    double LinQuantidade = 0;
    qint32 LinIdDocConta = 0;
    QString LinDocOrigem;
    qint32 LinIdLinhaConta = 0;
    double LinQtProcessada = 0;
    Currency LinPreco, LinDesconto1, LinDesconto2, LinValorDesconto1, LinValorDesconto2;
    QString LinUnidade, LinDescElemento;
    Currency LinComissao;
    double LinDimY = 0, LinDimZ = 0;
    Currency LinTaxaIva;
    qint16 LinIvaIncluido = 0;
    Currency LinIliquido, LinDesconto, LinValorIva, LinLiquido;
    QString LinDescDocOrigem;
};

// The bill split's document writer: one document from all the order lines of a table, with
// its header, lines, totals (billed at once) and stock, without the sale screen. It opens no
// transaction: the caller opens one on AdoCn, commits on success and rolls back on a failure
// (some rows may be written by then). An engine's failure is tagged "(CRDOC01)" (header),
// "(CRDOC02)" (lines), "(CRDOC03)" (totals, reading the table, other steps), its words apart.
// One object per split document.
class ClsCriarDocumento {
public:
    ClsCriarDocumento();
    ~ClsCriarDocumento();

    qint16 Recolha = 0;
    qint16 DocTipoDesc = 0;
    Currency DocTxDesc2, DocTxDesc1;
    qint16 DocTipoPreco = 0;
    qint16 MoedaDocumento = 0;
    qint32 MoedaID = 0;
    double Cambio = 0;
    qint16 CalculoIvaFinal = 0;
    qint16 MercadoIva = 0;
    qint16 IsentoIva = 0;
    qint32 VendedorID = 0;
    qint32 ArmazemID = 0;
    QString RefExterna, RefInterna, Observacoes, HoraDescarga, HoraCarga, MeioExpedicao, LocalDescarga, LocalCarga, DescPag;
    qint16 DiasPag = 0;
    QDate DataDescarga, DataCarga, DataVencimento, DataEmissao;
    qint32 DocNumero = 0;
    Cls2004Numeracao* DocTipo = nullptr;   // the caller's, not owned
    clsFichaEntidade Entidade;
    QString DocTexto;
    db::Connection* AdoCn() const { return adoCn_; }
    void setAdoCn(db::Connection* cn);

    void LimpaLinhas();
    // Writes the document of the table's lines and answers its id; limpaMesa deletes them
    // afterwards. Refused (nothing written) for a sale point without a warehouse, an entity not
    // found, a customer (not done for customers) or a table without lines.
    platform::ResultadoDe<qint32> GravarDocumentoMesa(Cls2004Numeracao& tipo, qint32 armazem, qint32 entidade, const QString& mesa, bool limpaMesa);

    int NumLinhas() const { return int(mLinhas.size()); }
    const LinhaDocMesa& Linha(int i) const { return mLinhas.at(size_t(i - 1)); }

private:
    platform::Resultado gravaMesa(Cls2004Numeracao& tipo, qint32 armazem, qint32 entidade, const QString& mesa, bool limpaMesa);
    platform::Resultado CarregaLinhasMesa(const QString& mesa);
    platform::Resultado InserirCabecalhoDocumento();
    platform::Resultado InserirLinhasDocumento();
    platform::Resultado ActualizarTotaisDocumento(qint32 idDocumento);

    db::Connection* adoCn_ = nullptr;
    qint32 docId_ = 0;
    clsMoeda moeda_;
    clsGrupoIvas grupoIvas_;
    std::vector<LinhaDocMesa> mLinhas;
    Currency mTotalIliquido, mTotalDesconto, mTotalIva;
};
