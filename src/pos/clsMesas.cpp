/*
 * Holds the tables of the sale screen and answers questions about one of them by its number.
 * RegistaMesa appends a table and extends the page table with it; the setters then record what
 * changes while the table is in use. The current and transfer tables are kept as plain numbers and
 * checked when used, so an unset or outdated number behaves as no table. Customer data sits on the
 * table beside an in-use flag, which decides whether GetDadosClienteActual hands it out.
 */
#include "pos/clsMesas.h"

// Both indexes go with the list: if kept, they would select whatever table is next loaded under
// the same number. Formato, UsaMesa and MesaImgText stay as set.
void clsMesas::Limpar()
{
    mesas_.clear();
    paginas_.clear();
    actual_ = -1;
    transf_ = -1;
    Operacao = 0;
}

int clsMesas::RegistaMesa(const Registo& r)
{
    Mesa m;
    m.r = r;
    m.comtexto = MesaImgText;
    // The fixed customer's code and name (for the caption); not in use until one is chosen.
    m.cliente.codigo = r.clienteCodigo;
    m.cliente.nome = r.clienteNome;
    mesas_.push_back(std::move(m));
    const int n = TotalMesas();
    // The first table on a higher page opens it, so tables should come in page order. With 1 page,
    // table 8 on page 3 leaves page 2 as (0, 0) and starts page 3 at 8.
    if (r.pagina > NumeroPaginas()) {
        paginas_.resize(size_t(r.pagina));
        paginas_.back() = {int16_t(n), r.numeroGrupo};
    }
    return n;
}

int16_t clsMesas::IndicePrimeiraMesaPagina(int16_t p) const
{
    return p >= 1 && p <= NumeroPaginas() ? paginas_[size_t(p - 1)].primeira : int16_t(0);
}

int16_t clsMesas::IndiceGrupoMesaPagina(int16_t p) const
{
    return p >= 1 && p <= NumeroPaginas() ? paginas_[size_t(p - 1)].grupo : int16_t(0);
}

// A code " 12" finds table "12" here, while PesquisaMesa finds it only if the blank matches too.
int clsMesas::MesaIndice(const QString& codigo) const
{
    const QString c = codigo.trimmed();
    for (size_t i = 0; i < mesas_.size(); ++i)
        if (mesas_[i].r.codigo.trimmed().compare(c, Qt::CaseInsensitive) == 0) return int(i + 1);
    return -1;
}

bool clsMesas::ComBotao(int i) const { const Mesa* m = mesa(i); return m && m->comBotao; }
void clsMesas::setComBotao(int i, bool v) { if (Mesa* m = mesa(i)) m->comBotao = v; }
bool clsMesas::Reservada(int i) const { const Mesa* m = mesa(i); return m && m->reservada; }
void clsMesas::setReservada(int i, bool v) { if (Mesa* m = mesa(i)) m->reservada = v; }

int clsMesas::PesquisaMesa(const QString& codigo) const
{
    for (size_t i = 0; i < mesas_.size(); ++i)
        if (mesas_[i].r.codigo.compare(codigo, Qt::CaseInsensitive) == 0) return int(i + 1);
    return -1;
}

QString clsMesas::CodigoMesa(int i) const { const Mesa* m = mesa(i); return m ? m->r.codigo : QString(); }
QString clsMesas::NomeMesa(int i) const { const Mesa* m = mesa(i); return m ? m->r.nome : QString(); }
QString clsMesas::GrupoMesa(int i) const { const Mesa* m = mesa(i); return m ? m->r.grupo : QString(); }
int16_t clsMesas::NumeroGrupo(int i) const { const Mesa* m = mesa(i); return m ? m->r.numeroGrupo : int16_t(-1); }
int16_t clsMesas::PaginaMesa(int i) const { const Mesa* m = mesa(i); return m ? m->r.pagina : int16_t(-1); }
int16_t clsMesas::IndiceBT(int i) const { const Mesa* m = mesa(i); return m ? m->r.indiceBT : int16_t(-1); }
int16_t clsMesas::IndiceDesenho(int i) const { const Mesa* m = mesa(i); return m ? m->r.indiceDesenho : int16_t(-1); }
int16_t clsMesas::Status(int i) const { const Mesa* m = mesa(i); return m ? m->status : int16_t(0); }
void clsMesas::setStatus(int i, int16_t v) { if (Mesa* m = mesa(i)) m->status = v; }
Currency clsMesas::valor(int i) const { const Mesa* m = mesa(i); return m ? m->valor : Currency(); }
void clsMesas::setValor(int i, Currency v) { if (Mesa* m = mesa(i)) m->valor = v; }
bool clsMesas::Comtexto(int i) const { const Mesa* m = mesa(i); return m && m->comtexto; }
void clsMesas::setComtexto(int i, bool v) { if (Mesa* m = mesa(i)) m->comtexto = v; }
const QPixmap* clsMesas::Imagems(int i) const { const Mesa* m = mesa(i); return m ? m->imagem : nullptr; }
void clsMesas::setImagems(int i, const QPixmap* p) { if (Mesa* m = mesa(i)) m->imagem = p; }
// Block mark 1 hides the open flag and other marks do not. The flag stays stored, so the table
// reads as open again once the mark changes.
bool clsMesas::Aberta(int i) const { const Mesa* m = mesa(i); return m && m->aberta && m->bloqueada != 1; }
void clsMesas::setAberta(int i, bool v) { if (Mesa* m = mesa(i)) m->aberta = v; }
int16_t clsMesas::Bloqueada(int i) const { const Mesa* m = mesa(i); return m ? m->bloqueada : int16_t(0); }
void clsMesas::setBloqueada(int i, int16_t v) { if (Mesa* m = mesa(i)) m->bloqueada = v; }
int16_t clsMesas::TipoPreco(int i) const { const Mesa* m = mesa(i); return m ? m->tipoPreco : int16_t(0); }
void clsMesas::setTipoPreco(int i, int16_t v) { if (Mesa* m = mesa(i)) m->tipoPreco = v; }
Currency clsMesas::ValorMaximo(int i) const { const Mesa* m = mesa(i); return m ? m->r.maximo : Currency(); }
QString clsMesas::DonoMesa(int i) const { const Mesa* m = mesa(i); return m ? m->r.dono : QString(); }

bool clsMesas::EnganosMesaActual() const { const Mesa* m = mesa(actual_); return m && m->r.engano; }
// The customer registered with the table, whether or not customer data is in use;
// IdClienteMesaActual gives the one in use.
int32_t clsMesas::ClienteMesaActual() const { const Mesa* m = mesa(actual_); return m ? m->r.clienteId : 0; }
bool clsMesas::PedeClienteMesaActual() const { const Mesa* m = mesa(actual_); return m && m->r.pedeCliente; }

bool clsMesas::UsaMesaActual(const QString& utilizador) const { return usaMesa(actual_, utilizador); }
bool clsMesas::UsaMesaTransf(const QString& utilizador) const { return usaMesa(IndiceTransferencia(), utilizador); }
bool clsMesas::EnganosMesaTransferencia() const { const Mesa* m = mesa(IndiceTransferencia()); return m && m->r.engano; }

// A table with a blank owner may be used by everyone, and no table gives false. Owner " ana " and
// user "ANA" match.
bool clsMesas::usaMesa(int i, const QString& utilizador) const
{
    const Mesa* m = mesa(i);
    if (!m) return false;
    const QString dono = m->r.dono.trimmed().toUpper();
    return dono.isEmpty() || dono == utilizador.trimmed().toUpper();
}

// A new table holds 0, which reads as page 1, so the result is at least 1 even when no table is
// current.
int16_t clsMesas::ProdutosMesaActual() const
{
    const Mesa* m = mesa(actual_);
    return m && m->produtos > 0 ? m->produtos : int16_t(1);
}

// With no current table the value is dropped silently, as in the setters below.
void clsMesas::setProdutosMesaActual(int16_t p) { if (Mesa* m = mesa(actual_)) m->produtos = p; }
bool clsMesas::MesaCredito() const { const Mesa* m = mesa(actual_); return m && m->credito; }
void clsMesas::setMesaCredito(bool v) { if (Mesa* m = mesa(actual_)) m->credito = v; }
bool clsMesas::MesaVD() const { const Mesa* m = mesa(actual_); return m && m->vd; }
void clsMesas::setMesaVD(bool v) { if (Mesa* m = mesa(actual_)) m->vd = v; }
bool clsMesas::UsoClienteMesaActual() const { const Mesa* m = mesa(actual_); return m && m->usoCliente; }
int32_t clsMesas::IdClienteMesaActual() const { const Mesa* m = mesa(actual_); return m && m->usoCliente ? m->cliente.id : 0; }

// True means that a table is current, not that it has a customer: d may still be the empty record.
// d is overwritten in either case, so the caller's old data does not linger.
bool clsMesas::GetDadosClienteActual(DadosCliente& d) const
{
    const Mesa* m = mesa(actual_);
    d = m && m->usoCliente ? m->cliente : DadosCliente{};
    return m != nullptr;
}

bool clsMesas::PutDadosClienteActual(const DadosCliente& d)
{
    Mesa* m = mesa(actual_);
    if (!m) return false;
    // Replaces the whole record, including the fixed customer's code and name from RegistaMesa. An
    // id, a name or a nif puts it in use; a code alone does not.
    m->cliente = d;
    // An empty record takes the customer off the table (the checkout does so after a sale):
    // kept as "in use", the table's next sale would look for a customer that is not there.
    m->usoCliente = d.id != 0 || !d.nome.trimmed().isEmpty() || !d.nif.trimmed().isEmpty();
    return true;
}

QString clsMesas::textoBotao(int i) const
{
    // Each step works on the previous one's result: a name holding "$U" gets the owner.
    const Mesa* m = mesa(i);
    if (!m) return {};
    QString t = Formato;
    // The replacement is case-sensitive, which keeps "$T" and "$t" apart.
    t.replace(QLatin1String("$T"), UsaMesa ? QStringLiteral("MESA") : QStringLiteral("CARTÃO"));
    t.replace(QLatin1String("$t"), UsaMesa ? QStringLiteral("Mesa") : QStringLiteral("Cartão"));
    t.replace(QLatin1String("$D"), m->r.nome);
    t.replace(QLatin1String("$d"), m->r.nome);
    const QString dono = m->r.dono.trimmed().isEmpty() ? QStringLiteral("*") : m->r.dono;
    t.replace(QLatin1String("$U"), dono);
    t.replace(QLatin1String("$u"), dono);
    // Added after the replacements, so a marker inside a customer code stays as it is. The in-use
    // flag is not consulted: a fixed customer's code shows as soon as the table is registered.
    if (m->cliente.id > 0 || !m->cliente.codigo.isEmpty()) t += u'>' + m->cliente.codigo;
    return t;
}
