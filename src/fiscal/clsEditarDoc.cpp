/*
 * Holds the state the signing and checking operations share: the connection, the type record, the
 * credit object and the indexed place and text slots. The type record and the credit object each
 * start as one owned here and can be replaced by the caller's, which is only borrowed. Operations
 * reach the database through cn(), which throws until setAdoCn has given an open connection.
 */
#include "fiscal/clsEditarDoc.h"

#include "accounts/clsCredito.h"
#include "base/DefinicoesAssinatura.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/EditarDocSQL.h"
#include "platform/VbError.h"
#include "users/cls2004UserFact.h"

namespace {
// Called before the array is touched, as std::array's operator[] checks no bounds: for LocalID,
// index 3 passes and 4 throws.
[[noreturn]] void editarForaDosLimites() { throw platform::VbError(9, QStringLiteral("Subscript out of range")); }
} // namespace

// Members initialise in declaration order, each owner ahead of its plain pointer, so get() reads
// an object already built.
clsEditarDoc::clsEditarDoc()
    : proprioTipo_(std::make_unique<Cls2004Numeracao>()), docEmUso_(proprioTipo_.get()),
      proprioCredito_(std::make_unique<clsCredito>()), creditoInfo_(proprioCredito_.get()),
      rsa_(DefinicoesAssinatura::Assinante())
{
    LimpaCarga();
}

clsEditarDoc::~clsEditarDoc() = default;

bool clsEditarDoc::UsaDescontosPP() const
{
    return docEmUso_->TipoEntidade() == 2 && docEmUso_->FazMovTesouraria();
}

qint32 clsEditarDoc::LocalID(int i) const
{
    if (i < 0 || i > 3) editarForaDosLimites();
    return localID_[i];
}

void clsEditarDoc::setLocalID(int i, qint32 v)
{
    if (i < 0 || i > 3) editarForaDosLimites();
    localID_[i] = v;
}

QString clsEditarDoc::CargaDescarga(int i) const
{
    if (i < 0 || i > 20) editarForaDosLimites();
    return cargaDescarga_[i];
}

void clsEditarDoc::setCargaDescarga(int i, const QString& v)
{
    if (i < 0 || i > 20) editarForaDosLimites();
    cargaDescarga_[i] = v;
}

QString clsEditarDoc::texto(int i) const
{
    if (i < 0 || i > 6) editarForaDosLimites();
    return texto_[i];
}

void clsEditarDoc::setTexto(int i, const QString& v)
{
    if (i < 0 || i > 6) editarForaDosLimites();
    texto_[i] = v;
}

void clsEditarDoc::LimpaCarga()
{
    for (QString& s : cargaDescarga_) s.clear();
}

void clsEditarDoc::setAdoCn(db::Connection* c)
{
    adoCn_ = c;
    creditoInfo_->setAdoCn(c);
    docEmUso_->setAdoNum(c);
}

void clsEditarDoc::setDocEmUso(Cls2004Numeracao* tipo)
{
    if (!tipo) return;
    docEmUso_ = tipo;
    // The own record is freed only once docEmUso_ points elsewhere; handing that same record back
    // keeps it alive.
    if (tipo != proprioTipo_.get()) proprioTipo_.reset();
}

void clsEditarDoc::setCreditoInfo(clsCredito* credito)
{
    if (!credito) return;
    creditoInfo_ = credito;
    if (credito != proprioCredito_.get()) proprioCredito_.reset();
}

db::Connection& clsEditarDoc::cn()
{
    // A connection closed after setAdoCn is refused here too, at each use.
    if (!adoCn_ || !adoCn_->IsOpen())
        throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    return *adoCn_;
}

// Already a quoted SQL literal: join it to a statement without adding quotes.
QString clsEditarDoc::utilizadorSQL() const { return DV2004RotinasBase::SQLTexto(users::userFact().CODIGO); }
