#pragma once

class LMQAsset;

// Who hears of a phone photo's selection: the grid that last showed it.
// Every operation is optional; the answers default to yes.
class LMQAssetDelegate {
public:
    virtual ~LMQAssetDelegate() = default;
    virtual void assetSelected(LMQAsset& asset) { (void)asset; }
    virtual bool shouldSelectAsset(LMQAsset& asset)
    {
        (void)asset;
        return true;
    }
    virtual void assetDeselected(LMQAsset& asset) { (void)asset; }
    virtual bool shouldDeselectAsset(LMQAsset& asset)
    {
        (void)asset;
        return true;
    }
};
