/*
 * Passes the PRC settings through to the implementation object held by the base class, which
 * stores and checks them. Getters and setters reach it through PRCImpl, whose cast checks the
 * run-time type on each call. The constructor installs a PRC implementation and ShareFrom swaps in
 * another object's, after which both see each other's changes.
 */
#include <PRC_ReaderParameters.hxx>

#include <PRC_ReaderParametersImpl.hxx>

namespace quarn {

PRC_ReaderParameters::PRC_ReaderParameters()
    : Base_ReaderParameters(Base_MakeUnique<internal::PRC_ReaderParametersImpl>())
{
}

bool PRC_ReaderParameters::ShareFrom(const Base_ReaderParameters& other)
{
  // The pointer form of the cast gives null for another reader's implementation, so the refusal
  // comes before anything is replaced.
  if (!dynamic_cast<const internal::PRC_ReaderParametersImpl*>(&other.Impl())) {
    return false;
  }
  ShareImpl(other.SharedImpl());
  return true;
}

// Const, yet it returns a mutable reference: the settings belong to the shared implementation
// object, not to this handle.
internal::PRC_ReaderParametersImpl& PRC_ReaderParameters::PRCImpl() const
{
  // Constructors and ShareFrom keep a PRC implementation here; only an assignment through the host's
  // class can put another reader's there, and then std::bad_cast says so.
  return dynamic_cast<internal::PRC_ReaderParametersImpl&>(Impl());
}

bool PRC_ReaderParameters::ReadCompressedTessellations() const
{
  return PRCImpl().ReadCompressedTessellations();
}

void PRC_ReaderParameters::SetReadCompressedTessellations(bool read)
{
  PRCImpl().SetReadCompressedTessellations(read);
}

double PRC_ReaderParameters::MeshDeflection() const
{
  return PRCImpl().MeshDeflection();
}

void PRC_ReaderParameters::SetMeshDeflection(double deflection)
{
  PRCImpl().SetMeshDeflection(deflection);
}

double PRC_ReaderParameters::MeshAngle() const
{
  return PRCImpl().MeshAngle();
}

void PRC_ReaderParameters::SetMeshAngle(double degrees)
{
  PRCImpl().SetMeshAngle(degrees);
}

bool PRC_ReaderParameters::ReadExactGeometry() const
{
  return PRCImpl().ReadExactGeometry();
}

void PRC_ReaderParameters::SetReadExactGeometry(bool read)
{
  PRCImpl().SetReadExactGeometry(read);
}

bool PRC_ReaderParameters::PreferExactGeometry() const
{
  return PRCImpl().PreferExactGeometry();
}

void PRC_ReaderParameters::SetPreferExactGeometry(bool prefer)
{
  PRCImpl().SetPreferExactGeometry(prefer);
}

bool PRC_ReaderParameters::KeepLineAndPointParts() const
{
  return PRCImpl().KeepLineAndPointParts();
}

void PRC_ReaderParameters::SetKeepLineAndPointParts(bool keep)
{
  PRCImpl().SetKeepLineAndPointParts(keep);
}

} // namespace quarn
