#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Object;
class GameObject;

// Where designer data gets assets from (the asset database); by resource path or GUID.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // nullptr when there is no such asset; throws ContentError when the asset exists but is bad.
  virtual std::shared_ptr<Object> LoadForReference(std::string_view pathOrGuid) = 0;
};

// State of one designer-data read: file name, JSON path for messages, the object whose fields are
// read (for references by path), and the references waiting for the whole tree to exist.
class ReadContext {
 public:
  explicit ReadContext(std::string file, AssetSource* assets = nullptr);

  const std::string& File() const { return file_; }
  std::string Path() const;
  [[noreturn]] void Fail(const std::string& message) const;
  void Warn(const std::string& message) const;

  // Pushes one JSON path element for its lifetime.
  class Scope {
   public:
    Scope(ReadContext& c, std::string_view key);
    Scope(ReadContext& c, std::size_t index);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& context_;
  };

  AssetSource* Assets() const { return assets_; }

  // References inside a template: `root` is the template's root object, `owner` the object whose
  // component is being read. Without an owner (configuration assets) references are errors.
  void SetTemplateRoot(GameObject* root) { root_ = root; }
  void SetOwner(GameObject* owner) { owner_ = owner; }
  GameObject* Owner() const { return owner_; }

  // Tries `assign` on a candidate object; it returns false when the candidate has the wrong type.
  using Assign = std::function<bool(Object* candidate)>;
  // `wantsObject`: the reference is to a GameObject or Transform, not to another component.
  void DeferReference(std::string path, bool wantsObject, Assign assign);
  // Resolves every deferred reference; throws ContentError naming the first dangling one.
  void ResolveReferences();

 private:
  struct Pending {
    std::string path;
    std::string jsonPath;
    GameObject* owner;
    bool wantsObject;
    Assign assign;
  };
  bool Resolve(const Pending& p) const;

  std::string file_;
  AssetSource* assets_;
  std::vector<std::string> path_;
  GameObject* root_ = nullptr;
  GameObject* owner_ = nullptr;
  std::vector<Pending> pending_;
};

}  // namespace engine
