#pragma once
// Authentication of new connections, a hook apart from everything else. A connection
// is authenticated before any of its messages or commands are accepted. The default
// accepts everyone; a game that checks credentials while connecting derives from it and
// calls ServerAccept / ServerReject (and ClientAccept / ClientReject) when it knows.
// Its own messages are registered with requireAuthentication = false.
namespace tdw::net {

class NetworkClient;
class NetworkConnection;
class NetworkServer;

class NetworkAuthenticator {
 public:
  virtual ~NetworkAuthenticator() = default;
  virtual void OnStartServer() {}
  virtual void OnStopServer() {}
  virtual void OnStartClient() {}
  virtual void OnStopClient() {}
  // A new connection waits here until accepted or rejected.
  virtual void OnServerAuthenticate(NetworkConnection& conn) { ServerAccept(conn); }
  // The client's connection stands; accept or reject.
  virtual void OnClientAuthenticate() { ClientAccept(); }

 protected:
  void ServerAccept(NetworkConnection& conn);
  void ServerReject(NetworkConnection& conn);
  void ClientAccept();
  void ClientReject();
  NetworkServer* server() const { return server_; }
  NetworkClient* client() const { return client_; }

 private:
  friend class NetworkServer;
  friend class NetworkClient;
  NetworkServer* server_ = nullptr;
  NetworkClient* client_ = nullptr;
};

}  // namespace tdw::net
