namespace zelko { void TmpSupportStub() {} }
